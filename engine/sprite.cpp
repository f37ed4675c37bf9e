#include "engine/sprite.h"

#include <algorithm>

#include "engine/atlas.h"
#include "engine/texture.h"

namespace engine {

namespace {
// From an atlas alive when one holds it: the scene that made the atlas draws
// its pictures in few calls.
Texture* pictureOf(const std::string& file) {
  if (Texture* region = PictureAtlas::regionOf(file)) return region;
  return TextureCache::getInstance()->addImage(file);
}
}  // namespace

// --- Sprite ---

Sprite* Sprite::create(const std::string& file) {
  auto* s = new Sprite();
  s->initWithFile(file);
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  auto* s = new Sprite();
  s->initWithTexture(texture);
  s->autorelease();
  return s;
}

Sprite* Sprite::createFromAtlas(const std::string& file, const std::string& atlas) {
  auto* s = new Sprite();
  s->file_ = file;
  s->initWithTexture(TextureCache::getInstance()->addImageInAtlas(file, atlas));
  s->autorelease();
  return s;
}

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

bool Sprite::initWithFile(const std::string& file) {
  file_ = file;
  return initWithTexture(pictureOf(file));
}

void Sprite::collectTextures(std::vector<Texture*>& out) const {
  if (texture_) out.push_back(texture_);
}

bool Sprite::initWithTexture(Texture* texture) {
  setAnchorPoint({0.5f, 0.5f});
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  if (!texture_) {
    setContentSize({0.f, 0.f});
    return false;
  }
  if (file_.empty()) file_ = texture_->key();
  setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
  return true;
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
  const Size& size = getContentSize();
  if (!texture_ || size.width <= 0.f || size.height <= 0.f || getOpacity() == 0) return;
  Vertex quad[4];
  makeQuad(quad, nodeToWorld, Rect(0.f, 0.f, size.width, size.height), 0.f, 0.f, 1.f, 1.f,
           premultiply(getColor(), getOpacity()));
  ctx.drawQuad(texture_, quad, blend_);
}

// --- NineSliceSprite ---

NineSliceSprite* NineSliceSprite::create(const std::string& file) {
  return create(file, Rect());
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
  auto* s = new NineSliceSprite();
  s->initWithFile(file, capInsets);
  s->autorelease();
  return s;
}

NineSliceSprite* NineSliceSprite::createFromAtlas(const std::string& file,
                                                  const std::string& atlas) {
  auto* s = new NineSliceSprite();
  s->initWithTexture(TextureCache::getInstance()->addImageInAtlas(file, atlas), file, Rect());
  s->autorelease();
  return s;
}

NineSliceSprite::~NineSliceSprite() {
  if (texture_) texture_->release();
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& capInsets) {
  return initWithTexture(pictureOf(file), file, capInsets);
}

void NineSliceSprite::collectTextures(std::vector<Texture*>& out) const {
  if (texture_) out.push_back(texture_);
}

bool NineSliceSprite::initWithTexture(Texture* t, const std::string& file, const Rect& capInsets) {
  setAnchorPoint({0.5f, 0.5f});
  file_ = file;
  if (t) t->retain();
  if (texture_) texture_->release();
  texture_ = t;
  if (!texture_) {
    original_ = {};
    insets_ = {};
    Node::setContentSize({});
    return false;
  }
  original_ = {static_cast<float>(t->width()), static_cast<float>(t->height())};
  if (capInsets.size.width <= 0.f || capInsets.size.height <= 0.f) {
    // The centre third in both directions.
    insets_ = Rect(original_.width / 3.f, original_.height / 3.f, original_.width / 3.f,
                   original_.height / 3.f);
  } else {
    // Keep the centre part inside the picture.
    const float x = std::clamp(capInsets.origin.x, 0.f, original_.width);
    const float y = std::clamp(capInsets.origin.y, 0.f, original_.height);
    insets_ = Rect(x, y, std::min(capInsets.size.width, original_.width - x),
                   std::min(capInsets.size.height, original_.height - y));
  }
  Node::setContentSize(original_);
  return true;
}

void NineSliceSprite::setPreferredSize(const Size& s) {
  setContentSize(s);
}

void NineSliceSprite::setContentSize(const Size& s) {
  Node::setContentSize({std::max(0.f, s.width), std::max(0.f, s.height)});
}

void NineSliceSprite::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
  const Size& size = getContentSize();
  if (!texture_ || size.width <= 0.f || size.height <= 0.f || getOpacity() == 0) return;
  const float w = original_.width, h = original_.height;

  // Picture columns and rows (rows from the top of the picture).
  const float px[4] = {0.f, insets_.minX(), insets_.maxX(), w};
  const float py[4] = {0.f, insets_.minY(), insets_.maxY(), h};

  // Caps keep their size; a preferred size smaller than both caps shrinks them evenly.
  float left = px[1], right = w - px[2], top = py[1], bottom = h - py[2];
  if (left + right > size.width) {
    const float k = size.width / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > size.height) {
    const float k = size.height / (top + bottom);
    top *= k;
    bottom *= k;
  }
  // Destination columns left to right, rows from the top down (local space is y up).
  const float dx[4] = {0.f, left, size.width - right, size.width};
  const float dy[4] = {size.height, size.height - top, bottom, 0.f};

  const Color4B colour = premultiply(getColor(), getOpacity());
  Vertex quad[4];
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const float x0 = dx[col], x1 = dx[col + 1];
      const float yTop = dy[row], yBottom = dy[row + 1];
      if (x1 - x0 <= 0.f || yTop - yBottom <= 0.f) continue;
      if (px[col + 1] - px[col] <= 0.f || py[row + 1] - py[row] <= 0.f) continue;
      makeQuad(quad, nodeToWorld, Rect(x0, yBottom, x1 - x0, yTop - yBottom), px[col] / w,
               py[row] / h, px[col + 1] / w, py[row + 1] / h, colour);
      ctx.drawQuad(texture_, quad, BlendMode::Normal);
    }
  }
}

}  // namespace engine
