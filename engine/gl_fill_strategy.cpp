#include "engine/gl_fill_strategy.h"

#include <GLES2/gl2.h>

namespace engine {

FillStrategy FillStrategy::softwareRasteriser() {
  FillStrategy s;
  s.software_ = true;
  s.subsetGroups_ = kSoftwareSubsetGroups;
  return s;
}

FillStrategy FillStrategy::forRenderer(const std::string& rendererName) {
  const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                        rendererName.find("softpipe") != std::string::npos;
  return software ? softwareRasteriser() : general();
}

FillStrategy FillStrategy::forCurrentContext() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return forRenderer(name ? name : "");
}

}  // namespace engine
