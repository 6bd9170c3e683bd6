/*
 * Checks how the blur script sizes its render textures and sets shader offsets when the output
 * size changes. The new size takes effect in the next frame, so each test sets a size, runs a
 * frame and then reads textures and materials. One test uses a scene written to a temporary folder
 * to show how renderer names choose the pass and how cameras are matched to renderers by layer.
 */
#include "compositing/soft_focus.h"

#include <gtest/gtest.h>

#include "support/effect_fixture.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

SoftFocusBlur& blurOf(test::Effect& fx) {
  return *dynamic_cast<SoftFocusBlur*>(controllerOf(fx.scene().find("blurScript")));
}

TEST(SoftFocusBlur, BlurTargetsAndOffsetsFollowTheOutputsAspect) {
  struct Case {
    int w, h;
    BlurSize blur;
  };
  // Width over height picks the size, and each limit belongs to the squarer side: 1000 / 1600 =
  // 0.625 is already medium and 1400 / 1600 = 0.875 already square. Landscape gets the square size
  // as well.
  for (const Case& c : {
           Case{1080, 1920, {324, 576}},  // 0.5625: tall
           Case{1536, 2048, {360, 480}},  // 0.75: medium
           Case{1920, 1080, {360, 360}},  // landscape
           Case{2048, 2048, {360, 360}},
           Case{1000, 1600, {360, 480}},  // exactly 0.625 is medium
           Case{1400, 1600, {360, 360}},  // exactly 0.875 is square
       }) {
    test::Effect fx(test::samplePackage("soft-focus"), {c.w, c.h, false});
    fx.fx->frame(0.033);
    const std::string at = std::to_string(c.w) + " x " + std::to_string(c.h);
    EXPECT_EQ(blurOf(fx).currentBlurSize(), c.blur) << at;
    for (const char* t : {"blurVerticalTex", "blurHorizontalTex"}) {
      TexturePtr rt = fx.scene().render().renderTextures().find(t);
      EXPECT_EQ(rt->width(), c.blur.width) << at << " " << t;
      EXPECT_EQ(rt->height(), c.blur.height) << at << " " << t;
    }
    EXPECT_EQ(fx.material("blurVertical").getFloat("texelWidthOffset"), 0) << at;
    // The vertical pass steps 1.5 texels of the blur target along the height only, for example 1.5
    // / 576 at 1080 × 1920. The horizontal pass does the same along the width.
    EXPECT_EQ(fx.material("blurVertical").getFloat("texelHeightOffset"), 1.5 / c.blur.height) << at;
    EXPECT_EQ(fx.material("blurHorizontal").getFloat("texelWidthOffset"), 1.5 / c.blur.width) << at;
    EXPECT_EQ(fx.material("blurHorizontal").getFloat("texelHeightOffset"), 0) << at;
    // The final pass steps one texel of the full output, not of the smaller blur target.
    EXPECT_EQ(fx.material("softFinal").getFloat("widthOffset"), 1.0 / c.w) << at;
    EXPECT_EQ(fx.material("softFinal").getFloat("heightOffset"), 1.0 / c.h) << at;
  }
}

TEST(SoftFocusBlur, TheInitialOutputSizeAndAnUnchangedOneLeaveTheSceneAsItIs) {
  test::Effect fx(test::samplePackage("soft-focus"));  // 720 x 1280
  fx.fx->frame(0.033);
  EXPECT_TRUE(fx.trace.records.empty());
  // A computed offset would be 1.5 / 576, about 0.002604, so reading exactly 0.0026 shows that the
  // first frame wrote nothing.
  EXPECT_EQ(fx.material("blurVertical").getFloat("texelHeightOffset"), 0.0026);  // the package's
  fx.fx->setInputSize(1080, 1920);
  fx.fx->frame(0.033);
  // The frame before this one applied the new size and left records. Clearing them shows that the
  // next frame, with the size unchanged, writes nothing.
  fx.trace.records.clear();
  fx.fx->frame(0.033);
  EXPECT_TRUE(fx.trace.records.empty());
}

// Renderers named by the convention, and one camera seeing two of them.
constexpr const char* kNamingScene = R"({
  "materials": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}],
  "modules": {"blur.lua": "compositing/soft-focus-blur"},
  "entities": [
    {"name": "cam", "components": [{"type": "camera", "layerMask": 6, "target": "rt"}]},
    {"name": "state23", "layer": 1, "components": [{"type": "meshRenderer", "materials": ["a"]}]},
    {"name": "state6", "layer": 2, "components": [{"type": "meshRenderer", "materials": ["b"]}]},
    {"name": "state_Final5", "layer": 3, "components": [{"type": "meshRenderer", "materials": ["c"]}]},
    {"name": "plain2", "layer": 3, "components": [{"type": "meshRenderer", "materials": ["d"]}]},
    {"name": "blurScript", "components": [{"type": "host", "module": "blur.lua", "class": "blurScript"}]}
  ]})";

TEST(SoftFocusBlur, NamesDecideThePassInOrderAndACameraIsListedOncePerRendererItSees) {
  test::TempDir dir;
  dir.write("package.json", kNamingScene);
  test::Effect fx(dir.path(), {1080, 1920, false});
  SoftFocusBlur& blur = blurOf(fx);
  // The camera's layer mask of 6 covers layers 1 and 2, where state23 and state6 sit, so the same
  // camera is listed once for each of them.
  ASSERT_EQ(blur.blurTargets().size(), 2u);
  EXPECT_EQ(blur.blurTargets()[0], blur.blurTargets()[1]);
  EXPECT_EQ(blur.finalRenderer(), nullptr);  // no camera named "Final"
  fx.fx->frame(0.033);
  EXPECT_EQ(fx.material("a").getFloat("texelHeightOffset"), 1.5 / 576);  // "2" before "3"
  EXPECT_EQ(fx.material("a").getFloat("texelWidthOffset"), 0);
  EXPECT_EQ(fx.material("b").getFloat("texelWidthOffset"), 1.5 / 324);
  // No camera sees layer 3, yet this material is set: the name alone decides. "5" makes it a
  // vertical pass, so it gets no widthOffset as a final pass would.
  EXPECT_EQ(fx.material("c").getFloat("texelHeightOffset"), 1.5 / 576);  // "5" before "Final"
  EXPECT_EQ(fx.material("c").getFloat("widthOffset"), std::nullopt);
  EXPECT_EQ(fx.material("d").writeCount(), 0u);  // no "state"
  // The size goes to the target of the listed camera, here 324 wide for a tall output.
  EXPECT_EQ(fx.scene().render().renderTextures().find("rt")->width(), 324);
  // Without a final renderer the amounts have nowhere to go.
  fx.fx->sendEvent(setIntensity("intensity", 0.5));
  fx.fx->sendEvent(setIntensity("Internal_Sharpen", 0.5));
  for (const char* m : {"a", "b", "c", "d"}) EXPECT_EQ(fx.material(m).getFloat("blurAlpha"), std::nullopt) << m;
}

}  // namespace
}  // namespace fxkit
