// Materials made at run time from GLSL ES 1.00 sources, drawn by the GLES driver: the
// transition package's own passes end to end, from its first input at progress 0 to its second
// at 1. Skipped where EGL cannot be opened.
#if FXKIT_HAS_GLES
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/driver_kind.h"
#include "engine/render/texture_trace.h"
#include "support/effect_fixture.h"
#include "transition/linear_transition.h"

namespace fxkit::test {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

class GlesTransition : public testing::Test {
 protected:
  void SetUp() override {
    if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
    LoadOptions opts;
    opts.inputWidth = 16;
    opts.inputHeight = 8;
    opts.driver = DriverKind::Gles;
    fx = loadPackage(samplePackage("linear-transition"), catalogModules(), catalogPackageExtensions(), opts);
    fx->scene().setFaultListener([this](const std::string& m) { faults.push_back(m); });
    publish(kTransitionInput0, {200, 60, 40, 255});
    publish(kTransitionInput1, {40, 90, 210, 255});
    fx->start();
  }
  void TearDown() override {
    if (fx) fx->destroy();
  }
  void publish(const char* name, Pixel colour) {
    Scene& s = fx->scene();
    ImageBuffer image{16, 8, 4, {}};
    for (int i = 0; i < 16 * 8; ++i) image.pixels.insert(image.pixels.end(), colour.begin(), colour.end());
    TexturePtr t = s.render().textures().create({.name = name, .width = 16, .height = 8});
    s.render().textures().driver().upload(*t, rgba8Pixels(image));
    s.publishTexture(name, t);
  }
  Pixel outputAt(double progress, int x) {
    fx->scene().setTimestamp(progress);
    fx->frame(0);
    const std::vector<std::uint8_t> px = fx->scene().render().readPixels(*fx->scene().render().output());
    const std::size_t at = (4 * 16 + x) * 4;  // row 4
    return {px[at], px[at + 1], px[at + 2], px[at + 3]};
  }

  std::unique_ptr<EffectInstance> fx;
  std::vector<std::string> faults;
};

TEST_F(GlesTransition, EveryPassCompilesAndTheChainRunsFromTheFirstInputToTheSecond) {
  for (const char* pass : {"crossfade", "wipe", "soften"}) {
    const Material* m = fx->scene().render().findMaterial(pass);
    ASSERT_TRUE(m) << pass;
    EXPECT_TRUE(m->program() && m->program()->made()) << pass;
  }
  auto near = [](Pixel a, Pixel b) {
    for (int i = 0; i < 4; ++i)
      if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
  };
  EXPECT_TRUE(near(outputAt(0, 8), Pixel{200, 60, 40, 255}));
  EXPECT_TRUE(near(outputAt(1, 8), Pixel{40, 90, 210, 255}));
  // Halfway, left of the wipe's front shows the second input, right of it the cross-fade.
  EXPECT_TRUE(near(outputAt(0.5, 0), Pixel{40, 90, 210, 255}));
  EXPECT_TRUE(near(outputAt(0.5, 15), Pixel{120, 75, 125, 255}));
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
}  // namespace fxkit::test
#endif
