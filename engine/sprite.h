// Sprites and nine-slice sprites. A sprite's content size is its PNG's own
// size. A missing picture is logged with its name and drawn as an empty node.
// Made from a file that an atlas alive holds, a sprite draws from the atlas.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/render.h"

namespace engine {

class Texture;

class Sprite : public Node {
 public:
  // Never null: a missing file gives an empty sprite of size 0 × 0.
  static Sprite* create(const std::string& file);
  static Sprite* createWithTexture(Texture* texture);
  // The picture from a page of the named atlas (see TextureCache).
  static Sprite* createFromAtlas(const std::string& file, const std::string& atlas);
  ~Sprite() override;
  bool initWithFile(const std::string& file);
  bool initWithTexture(Texture* texture);
  Texture* getTexture() const { return texture_; }
  const std::string& getFileName() const { return file_; }
  void setBlendMode(BlendMode b) { blend_ = b; }
  void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;
  void collectTextures(std::vector<Texture*>& out) const override;

 protected:
  Texture* texture_ = nullptr;  // retained
  std::string file_;
  BlendMode blend_ = BlendMode::Normal;
};

// A picture cut in nine parts: corners keep their size, edges stretch along
// one axis, the centre along both. Its content size is the preferred size
// (the picture's own size until one is set).
class NineSliceSprite : public Node {
 public:
  static NineSliceSprite* create(const std::string& file);
  // capInsets: the centre part in picture pixels (x, y from the top left).
  static NineSliceSprite* create(const std::string& file, const Rect& capInsets);
  static NineSliceSprite* createFromAtlas(const std::string& file, const std::string& atlas);
  ~NineSliceSprite() override;
  bool initWithFile(const std::string& file, const Rect& capInsets);
  bool initWithTexture(Texture* texture, const std::string& file, const Rect& capInsets);
  void setPreferredSize(const Size& s);
  Size getPreferredSize() const { return getContentSize(); }
  void setContentSize(const Size& s) override;
  Size getOriginalSize() const { return original_; }
  Texture* getTexture() const { return texture_; }
  const std::string& getFileName() const { return file_; }
  void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;
  void collectTextures(std::vector<Texture*>& out) const override;

 private:
  Texture* texture_ = nullptr;  // retained
  std::string file_;
  Size original_;
  Rect insets_;
};

}  // namespace engine
