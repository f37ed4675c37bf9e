// Every shader the GL backend draws with, and the one place that compiles and
// links them. A program that does not build leaves its id at 0 and its info
// log behind; the renderer then draws that work the general way.
#pragma once

#include <string>

namespace engine {

// A linked program and the uniforms the renderer sets (-1: the program has none).
struct GLProgram {
  unsigned id = 0;
  int projection = -1, sampler = -1, gain = -1, shift = -1;
};

// Attribute slots shared by every program (a point's size and a subset's
// sprite take the texture coordinate's slot).
struct GLAttribs {
  static constexpr unsigned kPosition = 0;
  static constexpr unsigned kTexCoord = 1;
  static constexpr unsigned kColour = 2;
  static constexpr unsigned kSize = 1;
  static constexpr unsigned kSprite = 1;
};

class GLPrograms {
 public:
  // The general one: texture times vertex colour, with a gain for subsets
  // that stand in for more sprites.
  GLProgram general;
  // Lean variants that give the very pixels of the general one where used:
  // no gain; the texture alone (every vertex colour opaque white); point sprites.
  GLProgram modulate, textureOnly, point;
  // Subsets sampled from each pixel's place in its sprite (null without
  // precise enough fragment shaders).
  GLProgram subset;

  // Builds them all in the current context. False when the general one
  // fails (nothing can be drawn then); the others may be missing.
  bool build();
  // Whether every lean variant built.
  bool hasLean() const { return modulate.id && textureOnly.id && point.id; }
  // The context is gone: forget the names without deleting them.
  void forget();
  // Deletes what was built (the context still current), then forgets.
  void destroy();

  // Compiles and links one program with the shared attribute slots. 0 when
  // it fails, with the compiler's or linker's info log in `log`.
  static unsigned link(const char* vertexSource, const char* fragmentSource, std::string* log);
  // The info log of the last program that failed to build (empty: none did).
  const std::string& lastFailure() const { return failure_; }

 private:
  GLProgram make(const char* vertexSource, const char* fragmentSource, const char* what);
  std::string failure_;
};

}  // namespace engine
