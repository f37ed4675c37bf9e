// Textures: pictures decoded from PNG into premultiplied RGBA. A picture made
// in memory keeps its pixels, so that it can be uploaded again after a lost GL
// context. One read from a file is decoded only when its pixels are first
// needed (its upload, as a rule), lets them go once GL has them and reads the
// file again when they are needed: a screen that makes many large pictures at
// once never holds more than the one being uploaded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // premultiplied, rows top to bottom
};

// The largest side of a picture the game loads; the largest asset is far below.
constexpr int kMaxPictureSide = 4096;

// Decodes a PNG file; false (and an untouched image) when it cannot be read,
// or when its declared size is beyond kMaxPictureSide or beyond what the file
// could hold (refused before anything is allocated, with a log line).
bool decodePNG(const std::string& path, Image& out);
// Reads only the size from the PNG header.
bool readPNGSize(const std::string& path, int& width, int& height);
// Writes straight (not premultiplied) RGBA rows top to bottom.
bool encodePNG(const std::string& path, int width, int height, const unsigned char* rgba);

// Shared by the platforms' decoders. A declared size the game can use and the
// file can hold (false, with a log line, otherwise); and straight RGBA made
// premultiplied in place.
bool plausiblePictureSize(const std::string& path, long long width, long long height);
void premultiplyAlpha(std::vector<unsigned char>& rgba);
// Copies `picture` into `page` with its top left at (x, y) and its edge
// pixels repeated `gutter` pixels around it, so that filtering at the edge of
// its region reads what clamping its own texture would.
void copyWithGutter(Image& page, const Image& picture, int x, int y, int gutter);

class Texture : public Ref {
 public:
  static Texture* createWithImage(Image image, const std::string& key);
  // A picture of the given size in a PNG file, not decoded yet: its pixels are
  // read when first asked for.
  static Texture* createFromFile(const std::string& path, int width, int height,
                                 const std::string& key);
  // A picture kept in a rectangle (pixels, from the top left) of a shared
  // atlas page: drawing it draws from the page, so pictures of one page batch
  // together. It has no pixels of its own.
  static Texture* createRegion(Texture* page, int x, int y, int width, int height,
                               const std::string& key);
  ~Texture() override;
  int width() const { return page_ ? regionW_ : image_.width; }
  int height() const { return page_ ? regionH_ : image_.height; }
  // The page of a region (null for a picture of its own) and the region's
  // texture coordinates on it.
  Texture* atlasPage() const { return page_; }
  void regionUV(float& u0, float& v0, float& u1, float& v1) const;
  // The pixels, read from the picture's file if they are not held (not read
  // yet, or let go: see letPixelsGo). When the file cannot be read, the pixels
  // stay empty (with one log line) and the renderer refuses to draw the texture.
  const Image& image() const;
  // The size of its own pixels (a page's whole size), known without them.
  int imageWidth() const { return image_.width; }
  int imageHeight() const { return image_.height; }
  // For editing: from then on these pixels are the only copy, never let go.
  Image& mutableImage();
  // A picture read from `path` can let its pixels go, and read them again.
  void setSourceFile(const std::string& path) { sourceFile_ = path; }
  // Frees the pixels (keeping the size) of a picture that can read them again
  // from its file; the renderer calls it once GL holds them. False otherwise.
  bool letPixelsGo();
  bool holdsPixels() const { return !pixelsLetGo_; }
  // Every pixel it draws from has alpha 255, so at full opacity it hides what
  // is under it and needs no blending. Worked out whenever the pixels are made
  // or read from the file and again after markDirty(), so asking never reads
  // a file once the pixels have been seen; a region also counts the gutter
  // around it, which filtering at its edge reads.
  bool isOpaque() const;
  const std::string& key() const { return key_; }
  // Bumped whenever the pixels change; the renderer re-uploads on change.
  unsigned version() const { return version_; }
  void markDirty() {
    ++version_;
    rowChanges_ = 0;
  }
  // Only rows [y, y + h) changed (a glyph added to an atlas): the renderer
  // may upload just those rows over the version it has.
  void markRowsDirty(int y, int h);
  // The rows (y0 inclusive, y1 exclusive) that changed since `version`;
  // false when more than rows changed, or it is too long ago to tell.
  bool changedRowsSince(unsigned version, int& y0, int& y1) const;

 private:
  mutable Image image_;
  mutable bool pixelsLetGo_ = false;
  std::string sourceFile_;  // empty: made in memory, or edited since
  std::string key_;
  unsigned version_ = 1;
  // The latest row changes, each bringing the version to `version`.
  struct RowChange {
    unsigned version = 0;
    int y0 = 0, y1 = 0;
  };
  static constexpr int kRowChanges = 32;
  RowChange rows_[kRowChanges];
  int rowChanges_ = 0;                  // since the last whole change, at most kRowChanges kept
  mutable unsigned opaqueVersion_ = 0;  // version_ that opaque_ was worked out for
  mutable bool opaque_ = false;
  Texture* page_ = nullptr;  // retained
  int regionX_ = 0, regionY_ = 0, regionW_ = 0, regionH_ = 0;
};

class TextureCache {
 public:
  static TextureCache* getInstance();
  static void purge();  // drops every texture (tests, shutdown)
  // Loads an asset by file name. Null (and one log line) when it is missing.
  Texture* addImage(const std::string& name);
  // The same picture as a region of a page of the named atlas (pages are made
  // as they fill up); a picture too large for a page gets a texture of its own.
  Texture* addImageInAtlas(const std::string& name, const std::string& atlas);
  Texture* find(const std::string& key) const;
  void add(const std::string& key, Texture* texture);
  std::vector<Texture*> all() const;

 private:
  struct AtlasShelf {
    Texture* page = nullptr;  // held in textures_
    int x = 0, y = 0, rowHeight = 0;
  };
  Texture* placeInAtlas(const Image& picture, const std::string& atlas, const std::string& key);
  std::map<std::string, Texture*> textures_;  // retained
  std::map<std::string, std::vector<AtlasShelf>> atlases_;
};

}  // namespace engine
