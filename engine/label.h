// Text labels: text, font name, size, optional dimensions (width 0 means no
// wrapping), horizontal alignment and colour. The content size comes from the
// UI font's metrics; with dimensions set, the width is the dimensions' width
// and the height the dimensions' height, or the text's when that is 0.
#pragma once

#include <string>

#include "engine/font.h"
#include "engine/node.h"
#include "engine/render.h"

namespace engine {

class Label : public Node {
 public:
  static Label* create(const std::string& text, const std::string& fontName, float fontSize);
  static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                       const Size& dimensions, TextAlignment alignment);
  bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                      const Size& dimensions, TextAlignment alignment);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setDimensions(const Size& d);
  const Size& getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextAlignment a);
  TextAlignment getHorizontalAlignment() const { return alignment_; }
  int getLineCount() const { return layout_.lineCount; }
  const TextLayout& getLayout() const { return layout_; }
  void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;
  void collectTextures(std::vector<Texture*>& out) const override;

 private:
  void relayout();
  std::string text_;
  std::string fontName_;
  float fontSize_ = 12.f;
  Size dimensions_;
  TextAlignment alignment_ = TextAlignment::Center;
  TextLayout layout_;
  unsigned atlasGeneration_ = 0;  // of the atlas the layout refers to
  std::vector<Vertex> quads_;     // reused from frame to frame
};

}  // namespace engine
