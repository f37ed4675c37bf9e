// The UI font: one face that covers Japanese and Latin text, loaded with
// FreeType. Labels lay out their text with it (also in the headless harness,
// so content sizes come from real metrics). Glyphs are rendered into a shared
// atlas texture.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

class Texture;

enum class TextAlignment { Left, Center, Right };

struct GlyphQuad {
  Rect rect;             // in label space, y up, origin at the lower left of the label
  float u0, v0, u1, v1;  // in the atlas
};

struct TextLayout {
  Size size;  // content size of the text
  std::vector<GlyphQuad> glyphs;
  std::vector<float> lineWidths;
  int lineCount = 0;
};

namespace font {

// Looks for a font covering Japanese and Latin in the usual system places.
// Empty when none is found.
std::string findUIFont();
// Loads the UI font; false when it cannot be read. Labels made before a font
// is loaded have zero size.
bool loadUIFont(const std::string& path);
bool isLoaded();
const std::string& uiFontPath();
// The name a label asks for ("Helvetica", "" and any other) resolves to the UI font.
// Lays out `utf8` at `fontSize` pixels. maxWidth 0 means no wrapping; lines
// break at "\n", between Japanese characters and at spaces in Latin text.
TextLayout layout(const std::string& utf8, float fontSize, float maxWidth, TextAlignment align);
// The atlas texture that GlyphQuad coordinates refer to.
Texture* atlas();
// Bumped whenever the atlas is resized or cleared: layouts made under an older
// generation hold stale atlas coordinates and must be made again.
unsigned atlasGeneration();
void unload();

}  // namespace font
}  // namespace engine
