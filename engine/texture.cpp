#include "engine/texture.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

namespace {
// Whether every pixel of the rectangle (clamped to the image) has alpha 255.
bool opaqueWithin(const Image& img, int x0, int y0, int x1, int y1) {
  if (img.width <= 0 || img.height <= 0 ||
      img.rgba.size() < static_cast<std::size_t>(img.width) * img.height * 4) {
    return false;
  }
  x0 = std::clamp(x0, 0, img.width), x1 = std::clamp(x1, 0, img.width);
  y0 = std::clamp(y0, 0, img.height), y1 = std::clamp(y1, 0, img.height);
  if (x0 >= x1 || y0 >= y1) return false;
  for (int y = y0; y < y1; ++y) {
    const unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) {
      if (p[3] != 255) return false;
    }
  }
  return true;
}
}  // namespace

Texture* Texture::createWithImage(Image image, const std::string& key) {
  auto* t = new Texture();
  t->image_ = std::move(image);
  t->key_ = key;
  t->isOpaque();  // worked out now, while the pixels are fresh in the cache
  t->autorelease();
  return t;
}

Texture* Texture::createFromFile(const std::string& path, int width, int height,
                                 const std::string& key) {
  auto* t = new Texture();
  t->image_.width = width;
  t->image_.height = height;
  t->pixelsLetGo_ = true;  // read at the first use
  t->sourceFile_ = path;
  t->key_ = key;
  t->autorelease();
  return t;
}

bool Texture::isOpaque() const {
  if (page_) {
    // The page's pixels change as pictures are added, never under a placed one.
    if (opaqueVersion_ == 0) {
      opaque_ = opaqueWithin(page_->image(), regionX_ - 1, regionY_ - 1, regionX_ + regionW_ + 1,
                             regionY_ + regionH_ + 1);
      opaqueVersion_ = 1;
    }
    return opaque_;
  }
  if (opaqueVersion_ != version_) {
    const Image& img = image();
    opaque_ = opaqueWithin(img, 0, 0, img.width, img.height);
    opaqueVersion_ = version_;
  }
  return opaque_;
}

Texture* Texture::createRegion(Texture* page, int x, int y, int width, int height,
                               const std::string& key) {
  auto* t = new Texture();
  t->key_ = key;
  if (page) {
    page->retain();
    t->page_ = page;
    t->regionX_ = x;
    t->regionY_ = y;
    t->regionW_ = width;
    t->regionH_ = height;
    t->isOpaque();
  }
  t->autorelease();
  return t;
}

Texture::~Texture() {
  if (page_) page_->release();
}

const Image& Texture::image() const {
  if (pixelsLetGo_) {
    pixelsLetGo_ = false;
    Image again;
    if (decodePNG(sourceFile_, again) && again.width == image_.width &&
        again.height == image_.height) {
      image_.rgba = std::move(again.rgba);
      // While they are here: the renderer asks after it has let them go again.
      if (opaqueVersion_ != version_) {
        opaque_ = opaqueWithin(image_, 0, 0, image_.width, image_.height);
        opaqueVersion_ = version_;
      }
    } else {
      // Unreadable, or changed or gone since its size was read: nothing to draw from.
      logError("Texture: %s cannot be read from %s", key_.c_str(), sourceFile_.c_str());
    }
  }
  return image_;
}

void Texture::markRowsDirty(int y, int h) {
  ++version_;
  rows_[rowChanges_ % kRowChanges] = {version_, y, y + h};
  ++rowChanges_;
}

bool Texture::changedRowsSince(unsigned version, int& y0, int& y1) const {
  if (version >= version_ || page_) return false;
  const int kept = std::min(rowChanges_, kRowChanges);
  // Every version after `version` must be a row change still kept.
  if (version_ - version > static_cast<unsigned>(kept)) return false;
  y0 = image_.height;
  y1 = 0;
  for (unsigned v = version + 1; v <= version_; ++v) {
    const RowChange& c = rows_[(rowChanges_ - 1 - static_cast<int>(version_ - v)) % kRowChanges];
    if (c.version != v) return false;
    y0 = std::min(y0, std::max(0, c.y0));
    y1 = std::max(y1, std::min(image_.height, c.y1));
  }
  return y1 > y0;
}

Image& Texture::mutableImage() {
  image();
  sourceFile_.clear();
  return image_;
}

bool Texture::letPixelsGo() {
  if (sourceFile_.empty() || page_ || pixelsLetGo_ || image_.rgba.empty()) return false;
  std::vector<unsigned char>().swap(image_.rgba);
  pixelsLetGo_ = true;
  return true;
}

void Texture::regionUV(float& u0, float& v0, float& u1, float& v1) const {
  if (!page_ || page_->image().width <= 0 || page_->image().height <= 0) {
    u0 = v0 = 0.f;
    u1 = v1 = 1.f;
    return;
  }
  const float pw = static_cast<float>(page_->image().width);
  const float ph = static_cast<float>(page_->image().height);
  u0 = static_cast<float>(regionX_) / pw;
  v0 = static_cast<float>(regionY_) / ph;
  u1 = static_cast<float>(regionX_ + regionW_) / pw;
  v1 = static_cast<float>(regionY_ + regionH_) / ph;
}

namespace {
constexpr int kAtlasPageSize = 1024;
constexpr int kAtlasGutter = 1;  // edge pixels repeated around each picture

}  // namespace

void copyWithGutter(Image& page, const Image& picture, int x, int y, int gutter) {
  const int g = gutter;
  for (int py = -g; py < picture.height + g; ++py) {
    const int sy = std::clamp(py, 0, picture.height - 1);
    for (int px = -g; px < picture.width + g; ++px) {
      const int sx = std::clamp(px, 0, picture.width - 1);
      const unsigned char* from =
          picture.rgba.data() + (static_cast<std::size_t>(sy) * picture.width + sx) * 4;
      unsigned char* to =
          page.rgba.data() + (static_cast<std::size_t>(y + py) * page.width + (x + px)) * 4;
      std::copy(from, from + 4, to);
    }
  }
}

TextureCache* TextureCache::getInstance() {
  // Never destroyed: textures may still be released by nodes during exit.
  static TextureCache* instance = new TextureCache();
  return instance;
}

void TextureCache::purge() {
  TextureCache* cache = getInstance();
  cache->atlases_.clear();
  std::map<std::string, Texture*> old;
  old.swap(cache->textures_);
  for (auto& entry : old) entry.second->release();
}

Texture* TextureCache::addImage(const std::string& name) {
  if (Texture* t = find(name)) return t;
  const std::string path = Assets::fullPath(name);
  if (path.empty()) {
    Assets::reportMissing(name);
    return nullptr;
  }
  // Only the header now; the pixels are read when the picture is first drawn.
  int width = 0, height = 0;
  if (!readPNGSize(path, width, height) || !plausiblePictureSize(path, width, height)) {
    // Present but unreadable: report it like a missing one, once.
    Assets::reportMissing(name);
    return nullptr;
  }
  Texture* t = Texture::createFromFile(path, width, height, name);
  add(name, t);
  return t;
}

Texture* TextureCache::addImageInAtlas(const std::string& name, const std::string& atlas) {
  const std::string key = atlas + "|" + name;
  if (Texture* t = find(key)) return t;
  const std::string path = Assets::fullPath(name);
  int width = 0, height = 0;
  if (path.empty() || !readPNGSize(path, width, height)) {
    Assets::reportMissing(name);
    return nullptr;
  }
  const int room = kAtlasPageSize - 2 * kAtlasGutter;
  if (width <= 0 || height <= 0 || width > room || height > room) return addImage(name);
  Image image;
  if (!decodePNG(path, image)) {
    Assets::reportMissing(name);
    return nullptr;
  }
  return placeInAtlas(image, atlas, key);
}

// Shelves, left to right and top to bottom; a new page when the last is full.
Texture* TextureCache::placeInAtlas(const Image& picture, const std::string& atlas,
                                    const std::string& key) {
  std::vector<AtlasShelf>& pages = atlases_[atlas];
  const int w = picture.width + 2 * kAtlasGutter, h = picture.height + 2 * kAtlasGutter;
  AtlasShelf* shelf = pages.empty() ? nullptr : &pages.back();
  if (shelf && shelf->x + w > kAtlasPageSize) {
    shelf->x = 0;
    shelf->y += shelf->rowHeight;
    shelf->rowHeight = 0;
  }
  if (!shelf || shelf->y + h > kAtlasPageSize) {
    Image img;
    img.width = img.height = kAtlasPageSize;
    img.rgba.assign(static_cast<std::size_t>(kAtlasPageSize) * kAtlasPageSize * 4, 0);
    const std::string pageKey =
        "<atlas " + atlas + " page " + std::to_string(pages.size() + 1) + ">";
    Texture* page = Texture::createWithImage(std::move(img), pageKey);
    add(pageKey, page);
    pages.push_back({page, 0, 0, 0});
    shelf = &pages.back();
  }
  copyWithGutter(shelf->page->mutableImage(), picture, shelf->x + kAtlasGutter,
                 shelf->y + kAtlasGutter, kAtlasGutter);
  shelf->page->markDirty();
  Texture* region =
      Texture::createRegion(shelf->page, shelf->x + kAtlasGutter, shelf->y + kAtlasGutter,
                            picture.width, picture.height, key);
  add(key, region);
  shelf->x += w;
  shelf->rowHeight = std::max(shelf->rowHeight, h);
  return region;
}

Texture* TextureCache::find(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::add(const std::string& key, Texture* texture) {
  if (!texture) return;
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    if (it->second == texture) return;
    texture->retain();
    it->second->release();
    it->second = texture;
    return;
  }
  texture->retain();
  textures_.emplace(key, texture);
}

std::vector<Texture*> TextureCache::all() const {
  std::vector<Texture*> out;
  out.reserve(textures_.size());
  for (const auto& entry : textures_) out.push_back(entry.second);
  return out;
}

}  // namespace engine
