#include "engine/label.h"

#include "engine/render.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextAlignment::Center);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextAlignment alignment) {
  auto* l = new Label();
  l->initWithString(text, fontName, fontSize, dimensions, alignment);
  l->autorelease();
  return l;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment) {
  setAnchorPoint({0.5f, 0.5f});
  text_ = text;
  fontName_ = fontName;  // every name resolves to the UI font
  fontSize_ = fontSize;
  dimensions_ = dimensions;
  alignment_ = alignment;
  relayout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_ && atlasGeneration_ == font::atlasGeneration()) return;
  text_ = text;
  relayout();
}

void Label::setFontSize(float size) {
  fontSize_ = size;
  relayout();
}

void Label::setDimensions(const Size& d) {
  dimensions_ = d;
  relayout();
}

void Label::setHorizontalAlignment(TextAlignment a) {
  alignment_ = a;
  relayout();
}

void Label::relayout() {
  layout_ = font::layout(text_, fontSize_, dimensions_.width, alignment_);
  atlasGeneration_ = font::atlasGeneration();
  Size size = layout_.size;
  if (dimensions_.width > 0.f) size.width = dimensions_.width;
  if (dimensions_.height > 0.f) size.height = dimensions_.height;
  setContentSize(size);
}

void Label::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
  if (atlasGeneration_ != font::atlasGeneration()) relayout();
  if (layout_.glyphs.empty() || getOpacity() == 0) return;
  Texture* atlas = font::atlas();
  if (!atlas) return;
  // The text sits at the top of a taller box.
  const float dy = getContentSize().height - layout_.size.height;
  const Color4B colour = premultiply(getColor(), getOpacity());
  quads_.resize(layout_.glyphs.size() * 4);
  Vertex* q = quads_.data();
  for (const GlyphQuad& g : layout_.glyphs) {
    Rect r = g.rect;
    r.origin.y += dy;
    makeQuad(q, nodeToWorld, r, g.u0, g.v0, g.u1, g.v1, colour);
    q += 4;
  }
  ctx.drawQuads(atlas, quads_.data(), static_cast<int>(layout_.glyphs.size()), BlendMode::Normal);
}

void Label::collectTextures(std::vector<Texture*>& out) const {
  if (Texture* atlas = font::atlas()) out.push_back(atlas);
}

}  // namespace engine
