// The conformance cases that need a scene: a camera's view with a viewport into a render
// texture, and programs told to every driver. Run against every driver of the suite: exact
// pixels where the driver draws, the calls it receives where it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/scene.h"
#include "support/driver_kinds.h"
#include "support/glsl_twins.h"
#include "support/watching_driver.h"

namespace fxkit::test {
namespace {

// Four texels, each its own colour, drawn pixel for pixel onto a 4 x 2 render texture that
// starts blue: "." blue, "A".."D" the texels.
const std::vector<std::uint8_t> kSource = {255, 0, 0, 255, 0, 255, 0, 255,
                                           0, 0, 255, 128, 9, 9, 9, 255};
std::vector<std::uint8_t> picture(const std::string& letters) {
  std::vector<std::uint8_t> out;
  for (char c : letters) {
    if (c == '.') {
      out.insert(out.end(), {0, 0, 255, 255});
    } else if (c == '#') {
      out.insert(out.end(), {255, 255, 255, 255});
    } else {
      const std::size_t i = static_cast<std::size_t>(c - 'A') * 4;
      out.insert(out.end(), kSource.begin() + i, kSource.begin() + i + 4);
    }
  }
  return out;
}

struct ViewCase {
  const char* name;
  Viewport viewport;
  bool clear;
  std::string pixels;              // row by row, 4 x 2
  std::vector<std::string> calls;  // from the camera's view on
  bool sees = true;                // else the camera sees no layer: only its clear shows
  // The camera's projection and the pass's transform (none when the scale is 0).
  double orthographicScale = 1;
  bool keepAspect = false;
  Vec3 position = {}, scale = {0, 0, 0};
};

class DriverViews : public testing::TestWithParam<SuiteDriver> {};

TEST_P(DriverViews, ACameraDrawsIntoItsViewportOfARenderTexture) {
  const SuiteDriver& driver = GetParam();
  const std::vector<ViewCase> cases = {
      {"whole", {}, false, "AABB" "CCDD", {"view rt", "draw copy/0", "end"}},
      {"right half", {0.5, 0, 0.5, 1}, false, "..AB" "..CD", {"view rt 2,0 2x2", "draw copy/0", "end"}},
      // The clear covers the viewport only; the pass then draws over it.
      {"bottom-left quarter, cleared", {0, 0.5, 0.5, 0.5}, true, "...." "CD..",
       {"view rt 0,1 2x1 clear 255,255,255,255", "draw copy/0", "end"}},
      {"a clear alone, in the viewport only", {0, 0.5, 0.5, 0.5}, true, "...." "##..",
       {"view rt 0,1 2x1 clear 255,255,255,255", "end"}, false},
      // Projection · model: a quad of world size 2 x 4 at x 1 through a scale of 2 covers the
      // right half, its texture coordinates spanning it.
      {"a moved quad through an orthographic scale", {}, false, "..AB" "..CD",
       {"view rt", "draw copy/0", "end"}, true, 2, false, {1, 0, 0}, {1, 2, 1}},
      // Kept to the 4 x 2 view's aspect, x spans -2..2: a unit quad at x 1 is the right half.
      {"a unit as wide as tall", {}, false, "..AB" "..CD", {"view rt", "draw copy/0", "end"}, true,
       1, true, {1, 0, 0}, {1, 1, 1}},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;  // outlives the scene, whose driver writes to it
    DriverWatch watch(log);
    {
      Scene s;
      s.render().setShaders(projectShaders());
      addGlslTwins(s.render());
      s.render().setDriver(std::make_unique<WatchingDriver>(makeSuiteDriver(driver), watch));
      TexturePtr source = s.render().textures().create({.name = "source", .width = 2, .height = 2});
      s.render().driver().upload(*source, kSource);
      TexturePtr rt = s.render().renderTextures().create({.name = "rt", .width = 4, .height = 2});
      s.render().driver().fillTexture(*rt, {0, 0, 1, 1});
      Material* m = s.render().createMaterial("copy", "blit");
      m->setTexture("_MainTex", source);
      Entity* pass = s.createEntity("Pass");
      s.attach(pass->add(std::make_unique<MeshRenderer>()), m);
      if (c.scale.x != 0) {
        auto* t = pass->add(std::make_unique<Transform>());
        t->position = c.position;
        t->scale = c.scale;
      }
      auto* cam = s.createEntity("Camera")->add(std::make_unique<Camera>());
      cam->orthographicScale = c.orthographicScale;
      cam->keepAspect = c.keepAspect;
      cam->renderTarget = rt;
      cam->viewport = c.viewport;
      cam->clear = c.clear;
      cam->clearColor = {1, 1, 1, 1};
      cam->layerMask = c.sees ? ~0ull : 0;
      log.clear();
      s.renderViews();
      const std::vector<std::string> calls = log;
      const std::vector<std::uint8_t> got = s.render().readPixels(*rt);
      if (driver.draws)
        EXPECT_EQ(got, picture(c.pixels));
      else
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_EQ(watch.faults, std::vector<std::string>{});
    EXPECT_TRUE(watch.live.empty());
  }
}

// Programs: one per shader, told to the driver, and to a driver set late after the first
// destroyed them; none left when the scene goes. Whether the driver could make one decides
// whether its material draws.
TEST_P(DriverViews, ProgramsAreToldToEveryDriverAndDestroyedThroughIt) {
  const SuiteDriver& driver = GetParam();
  std::vector<std::string> log;
  DriverWatch first(log), late(log, "late ");
  {
    Scene s;
    s.render().setShaders(projectShaders());
    const std::size_t twins = addGlslTwins(s.render());
    s.render().setDriver(std::make_unique<WatchingDriver>(makeSuiteDriver(driver), first));
    Material* blit = s.render().createMaterial("a", "blit");
    s.render().createMaterial("b", "blit");
    Material* none = s.render().createMaterial("c", "no_such_shader");
    const std::size_t programs = twins + 1;  // the twins and the unknown shader's
    EXPECT_EQ(first.programs.size(), programs);
    s.render().setDriver(std::make_unique<WatchingDriver>(makeSuiteDriver(driver), late));
    EXPECT_TRUE(first.programs.empty());
    EXPECT_EQ(late.programs.size(), programs);
    EXPECT_TRUE(blit->program()->made());
    // A program with neither a CPU shader nor sources: only a driver that draws nothing makes it.
    EXPECT_EQ(none->program()->made(), !driver.draws);
  }
  EXPECT_TRUE(late.programs.empty());
  EXPECT_EQ(first.faults, std::vector<std::string>{});
  EXPECT_EQ(late.faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, DriverViews, testing::ValuesIn(suiteDrivers()),
                         [](const auto& p) { return std::string(p.param.name()); });

}  // namespace
}  // namespace fxkit::test
