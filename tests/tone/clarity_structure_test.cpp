// Clarity's pyramid update and structure's algorithm images, through their sample packages.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/services/algorithm_graph.h"
#include "foundation/event.h"
#include "support/effect_fixture.h"
#include "tone/clarity.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

struct ClarityEffect : Effect {
  ClarityEffect() : Effect(samplePackage("clarity")) {}
  // Dereferences the lookup, so ask only for parameters that hold a value; a test for an unset one
  // calls getFloat itself, as the check of pyr7's "fact" does.
  double pyr(int i, const char* p) { return *material("pyr" + std::to_string(i)).getFloat(p); }
  double addFlag(int i) { return *material("pyr" + std::to_string(i) + "Add").getFloat("addFlag"); }
  const Texture& target(const std::string& camera) {
    return *scene().find(camera)->get<Camera>()->renderTarget;
  }
  void frameAt(int w, int h) {
    fx->setInputSize(w, h);
    fx->frame(0.033);
  }
};

// The expected counts fit ceil(log2(shorter side)) + 1, held between 1 and 8. A side of 64 gives 6
// + 1 = 7, 65 already gives 8, and 720 would give 11 but stops at 8. A zero side counts as one
// level.
TEST(Clarity, LevelsFollowTheShorterSide) {
  struct Case {
    int w, h, levels;
  };
  for (Case c : {Case{720, 1280, 8}, Case{65, 4000, 8}, Case{100, 64, 7}, Case{1, 1, 1},
                 Case{0, 720, 1}, Case{128, 129, 8}, Case{2, 9, 2}})
    EXPECT_EQ(clarityLevels(c.w, c.h), c.levels) << c.w << " x " << c.h;
}

// 65 is the smallest shorter side that needs all eight levels. The last level in use has subFlag 0
// and those before it 1, so here only level 7 differs.
TEST(Clarity, EightLevelsUseEveryPassAndShrinkNothing) {
  ClarityEffect e;
  e.frameAt(65, 80);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(e.pyr(i, "subFlag"), 1) << i;
  EXPECT_EQ(e.pyr(7, "subFlag"), 0);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(e.addFlag(i), 1) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(e.pyr(i, "fact"), 0.55) << i;
  EXPECT_FALSE(e.material("pyr7").getFloat("fact")) << "level 7 takes no tuning values";
  EXPECT_EQ(e.material("final").getFloat("nlevel"), 8);
  EXPECT_EQ(e.material("saturation").getFloat("sat_ratio"), 1.12);
  EXPECT_EQ(e.target("CameraPyr7MidUp").width(), 65);
}

// Starts with an eight-level frame so that level 7 has been written once; the seven-level frame
// after it must then leave that material's write count alone. With a shorter side of 64 the last
// level is 6, which therefore takes subFlag 0, while addFlag stays 1 up to index 7, one past the
// last level.
TEST(Clarity, SevenLevelsLeaveLevelSevenAloneAndShrinkItsCameras) {
  ClarityEffect e;
  e.frameAt(720, 1280);
  const auto level7Writes = e.material("pyr7").writeCount();
  e.frameAt(100, 64);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e.pyr(i, "subFlag"), 1) << i;
  EXPECT_EQ(e.pyr(6, "subFlag"), 0);
  EXPECT_EQ(e.material("pyr7").writeCount(), level7Writes);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(e.addFlag(i), 1) << i;
  for (const char* cam : {"CameraPyr7", "CameraPyr7Mid"}) {
    EXPECT_EQ(e.target(cam).width(), 10) << cam;
    EXPECT_EQ(e.target(cam).height(), 10) << cam;
  }
  EXPECT_EQ(e.target("CameraPyr7MidUp").width(), 20);
  EXPECT_EQ(e.target("CameraPyr6").width(), 100);
  // The shrunk size is relative to the input, so it is traced once, not every frame.
  e.trace.records.clear();
  e.fx->frame(0.033);
  for (const TraceRecord& r : e.trace.records) EXPECT_NE(r.op, "renderTexture");
}

// Level 0 is both first and last here, so its subFlag is 0, and addFlag is 1 only at index 1. The
// cameras of levels 1 to 7 all shrink, while CameraPyr0 and CameraValue keep the input's size.
TEST(Clarity, OneLevelForAOnePixelPhoto) {
  ClarityEffect e;
  e.frameAt(1, 1);
  EXPECT_EQ(e.pyr(0, "subFlag"), 0);
  EXPECT_EQ(e.addFlag(1), 1);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(e.addFlag(i), 0) << i;
  for (int i = 1; i < 8; ++i) {
    const std::string n = "CameraPyr" + std::to_string(i);
    EXPECT_EQ(e.target(n).width(), 10) << n;
    EXPECT_EQ(e.target(n + "Mid").width(), 10) << n;
    EXPECT_EQ(e.target(n + "MidUp").width(), 20) << n;
  }
  EXPECT_EQ(e.target("CameraPyr0").width(), 1);
  EXPECT_EQ(e.target("CameraValue").width(), 1);
  // No pixels: one level, and nothing divides by the zero side.
  e.frameAt(0, 0);
  EXPECT_EQ(e.material("final").getFloat("nlevel"), 1);
}

// Each case goes from one or two levels to eight, so cameras that were shrunk must return to the
// full input size.
TEST(Clarity, LevelsNeededAgainTakeBackTheSizeTheirPackageGave) {
  struct Case {
    int fromW, fromH, toW, toH;
  };
  for (Case c : {Case{2, 9, 640, 1000}, Case{1, 1, 1000, 1200}}) {
    ClarityEffect e;
    e.frameAt(c.fromW, c.fromH);
    e.frameAt(c.toW, c.toH);
    for (int i = 1; i < 8; ++i)
      for (const std::string suffix : {"", "Mid", "MidUp"}) {
        const std::string cam = "CameraPyr" + std::to_string(i) + suffix;
        EXPECT_EQ(e.target(cam).width(), c.toW) << c.fromW << " x " << c.fromH << ": " << cam;
        EXPECT_EQ(e.target(cam).height(), c.toH) << c.fromW << " x " << c.fromH << ": " << cam;
      }
    // Still the package's size when the input changes again: relative to it, as before.
    e.frameAt(c.toW / 2, c.toH / 2);
    // Half of either size still has a shorter side above 64 (320 and 500), so all eight levels
    // stay in use and the width must simply follow the input.
    EXPECT_EQ(e.target("CameraPyr3MidUp").width(), c.toW / 2);
  }
}

// Only a numeric set-intensity event counts: the text "half" and the node update of 0.2 are
// dropped, which is why the result is 0.5. The event itself leaves the material alone, and the
// value arrives with the next frame.
TEST(Clarity, SliderScalesTheFinalIntensityFromTheNextFrame) {
  ClarityEffect e;
  e.fx->frame(0.033);
  EXPECT_EQ(e.material("final").getFloat("intensity"), 1);
  e.fx->sendEvent(setIntensity("intensity", 0.5));
  e.fx->sendEvent(setIntensity("intensity", "half"));
  e.fx->sendEvent(nodeUpdate("intensity", 0.2));
  EXPECT_EQ(e.material("final").getFloat("intensity"), 1);
  e.fx->frame(0.033);
  EXPECT_EQ(e.material("final").getFloat("intensity"), 0.5);
}

struct StructureEffect : Effect {
  StructureEffect() : Effect(samplePackage("structure")) {}
  Material& m() { return material("structure"); }
  // Files the images under the running effect's name, node "structqk_0" and index 0. Each call
  // builds a fresh result holding just the images listed, so a test can leave one out.
  void deliver(std::initializer_list<std::pair<const char*, ImageBuffer>> images) {
    AlgorithmResult r;
    for (const auto& [name, img] : images)
      r.images.emplace(name, std::make_shared<const ImageBuffer>(img));
    algorithmGraph(scene()).setResult(scene().effectName, "structqk_0", 0, std::move(r));
  }
};

// One byte per pixel; the copy into the texture has to expand it to RGBA.
ImageBuffer grey(int w, int h, std::uint8_t v) {
  return {w, h, 1, std::vector<std::uint8_t>(w * h, v)};
}

TEST(Structure, CopiesBothImagesEveryFrameOrNothing) {
  StructureEffect e;
  e.fx->frame(0.033);
  EXPECT_FALSE(e.m().getTexture("stereoH")) << "no result yet";
  e.deliver({{"StereoH_image", grey(6, 3, 200)}, {"StereoS_image", grey(2, 2, 40)}});
  e.fx->frame(0.033);
  TexturePtr h = e.m().getTexture("stereoH"), s = e.m().getTexture("stereoS");
  ASSERT_TRUE(h && s);
  EXPECT_EQ(h->width(), 6);
  EXPECT_EQ(h->height(), 3);
  EXPECT_EQ(s->width(), 2);
  const std::vector<std::uint8_t> hPixels = e.fx->scene().render().readPixels(*h);
  // Pixel 2 * 6 + 5 = 17 is the last of the 6 x 3 image, at byte 68 of the RGBA data. Checking the
  // far corner shows that the whole image arrived, with grey 200 spread over the three colours and
  // alpha 255.
  EXPECT_EQ(std::vector<int>(&hPixels[(2 * 6 + 5) * 4], &hPixels[(2 * 6 + 5) * 4 + 4]),
            (std::vector<int>{200, 200, 200, 255}));
  EXPECT_EQ(e.m().getInt("histWidth"), 6);

  // A result that lacks one image writes nothing; the textures keep their content.
  const auto writes = e.m().writeCount();
  const std::vector<std::uint8_t> content = e.fx->scene().render().readPixels(*h);
  e.deliver({{"StereoH_image", grey(4, 4, 0)}});
  e.fx->frame(0.033);
  // Two images again, but one has an unrelated name: the names decide, not the number of images.
  e.deliver({{"StereoS_image", grey(4, 4, 0)}, {"other", grey(1, 1, 0)}});
  e.fx->frame(0.033);
  EXPECT_EQ(e.m().writeCount(), writes);
  EXPECT_EQ(h->width(), 6);
  EXPECT_EQ(e.fx->scene().render().readPixels(*h), content);
}

// The slider value is remapped: 0.5 gives strength 0 and 1 gives 1. No frame runs in this test, so
// the writes have to come from the events themselves.
TEST(Structure, SliderIsANodeUpdateWrittenAtOnce) {
  StructureEffect e;
  e.fx->sendEvent(nodeUpdate("structure", 0.5));
  EXPECT_EQ(e.m().getFloat("structureStrength"), 0);
  e.fx->sendEvent(nodeUpdate("structure", 1));
  EXPECT_EQ(e.m().getFloat("structureStrength"), 1);
  // From here on nothing may be written: one event is of the wrong kind, one carries NaN and one
  // carries text as its last argument.
  const auto writes = e.m().writeCount();
  e.fx->sendEvent(setIntensity("structure", 0.2));
  e.fx->sendEvent(nodeUpdate("structure", std::numeric_limits<double>::quiet_NaN()));
  e.fx->sendEvent(Event{event_kind::NodeUpdate, {Value("structure"), Value(0), Value("x")}});
  EXPECT_EQ(e.m().writeCount(), writes);
}

}  // namespace
}  // namespace fxkit
