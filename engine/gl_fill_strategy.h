// What the GL backend does only because the GL is a software rasteriser,
// chosen once when GL first starts. A software rasteriser shares a frame's
// tiles between its threads, so a pile that covers few tiles keeps few of
// them busy: there brighter subsets are spread over tiles of an off-screen
// target, and spread subsets are drawn as whole squares rather than rings
// round a white core. The general path (a GPU shades the whole frame at once)
// is the default.
#pragma once

#include <string>

namespace engine {

class FillStrategy {
 public:
  FillStrategy() = default;
  static FillStrategy general() { return FillStrategy(); }
  static FillStrategy softwareRasteriser();
  // From the GL_RENDERER string (Mesa's llvmpipe and softpipe are software).
  static FillStrategy forRenderer(const std::string& rendererName);
  // For the current GL context.
  static FillStrategy forCurrentContext();

  bool isSoftware() const { return software_; }
  // Groups a brighter subset is spread over (0: drawn the general way).
  int subsetGroups() const { return subsetGroups_; }
  static constexpr int kSoftwareSubsetGroups = 16;

 private:
  bool software_ = false;
  int subsetGroups_ = 0;
};

}  // namespace engine
