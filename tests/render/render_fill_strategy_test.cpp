// The fill strategy is chosen once, from the GL's renderer name: only
// software rasterisers get what exists for them alone.
#include <gtest/gtest.h>

#include "engine/gl_fill_strategy.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

TEST(FillStrategies, OnlySoftwareRasterisersSpreadSubsets) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mali-G78", false},
      {"Adreno (TM) 650", false},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const engine::FillStrategy s = engine::FillStrategy::forRenderer(c.renderer);
    EXPECT_EQ(s.isSoftware(), c.software) << c.renderer;
    EXPECT_EQ(s.subsetGroups(), c.software ? engine::FillStrategy::kSoftwareSubsetGroups : 0)
        << c.renderer;
  }
  EXPECT_FALSE(engine::FillStrategy().isSoftware()) << "the general path is the default";
}

// The tests' GL is Mesa's software rasteriser: the renderer chose its
// strategy when it started, and keeps it after a lost context, as it keeps
// the groups it was made with.
TEST_F(OffscreenTest, TheRendererChoosesItsFillOnceWhenGLStarts) {
  EXPECT_TRUE(renderer_->fillStrategy().isSoftware());
  EXPECT_EQ(renderer_->subsetGroups(), engine::FillStrategy::kSoftwareSubsetGroups);
  remakeRenderer([](engine::GLRendererOptions& o) { o.subsetGroups = 3; });
  EXPECT_EQ(renderer_->subsetGroups(), 3);
  std::string error;
  ASSERT_TRUE(window_->recreateContext(&error)) << error;
  director_->reloadGLResources();
  EXPECT_TRUE(renderer_->fillStrategy().isSoftware());
  EXPECT_EQ(renderer_->subsetGroups(), 3) << "a choice made by hand stays";
}

}  // namespace
}  // namespace rendertest
