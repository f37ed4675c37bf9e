// Pictures in the browser, with stb_image in place of libpng, decoded to the
// same premultiplied rows. The page's opaque pictures are JPEG under their
// game names: stb_image tells the formats apart by their bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstring>

#include "engine/log.h"
#include "engine/texture.h"

namespace engine {

bool decodePNG(const std::string& path, Image& out) {
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(path.c_str(), &w, &h, &channels) || !plausiblePictureSize(path, w, h))
    return false;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) return false;
  std::vector<unsigned char> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  premultiplyAlpha(rgba);
  out.width = w;
  out.height = h;
  out.rgba = std::move(rgba);
  return true;
}

bool readPNGSize(const std::string& path, int& width, int& height) {
  int channels = 0;
  return stbi_info(path.c_str(), &width, &height, &channels) != 0;
}

bool encodePNG(const std::string& path, int width, int height, const unsigned char* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace engine
