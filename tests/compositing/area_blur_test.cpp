/*
 * Loads the area-blur sample and checks how host values reach the scene: the placement of the
 * locked area, the switching of the background blur, and the sample counts of the two blur passes.
 * Values arrive by event, or are stored straight on a controller and picked up by the next frame.
 * Results are read back from transforms, the camera and materials.
 */
#include "compositing/area_blur.h"

#include <gtest/gtest.h>

#include "support/effect_fixture.h"

namespace fxkit {
namespace {

// Looked up again on each call; the entity must exist, as the result is used unchecked.
Transform& areaTransform(test::Effect& fx) { return *fx.scene().find("LockedArea")->get<Transform>(); }

TEST(AreaLockedBlur, HostValuesArePlacedWithTheAspectCorrection) {
  struct Case {
    int w, h;
    const char* key;
    Value value;
    Vec3 position, rotation, scale;
  };
  const Vec3 zero{0, 0, 0}, one{1, 1, 1};
  // In a list, x is scaled by w / h and a position's y is negated: 0.2 * 1000 / 2000 = 0.1 and 0.3
  // becomes -0.3. A single number fills all three axes first, so scale 2.0 gives (1, 2, 2). A
  // single position number differs: x is 0.5 * 2 = 1.0 in both sizes, by w / h for the wide one
  // and h / w for the tall one. Rotation is not corrected.
  for (const Case& c : {
           Case{1000, 2000, "position", Value(ValueList{0.2, 0.3, 0.0}), {0.1, -0.3, 0}, zero, one},
           Case{1000, 2000, "scale", Value(ValueList{1.0, 1.0, 1.0}), zero, zero, {0.5, 1, 1}},
           Case{1000, 2000, "scale", Value(2.0), zero, zero, {1, 2, 2}},
           Case{2000, 1000, "position", Value(0.5), {1.0, -0.5, 0.5}, zero, one},
           Case{1000, 2000, "position", Value(0.5), {1.0, -0.5, 0.5}, zero, one},  // h / w
           Case{1000, 2000, "rotation", Value(30.0), zero, {30, 30, 30}, one},
           Case{1000, 2000, "rotation", Value(ValueList{1.0, 2.0, 3.0}), zero, {1, 2, 3}, one},
           Case{1000, 2000, "position", Value("0.5"), zero, zero, one},  // not a number: unchanged
       }) {
    test::Effect fx(test::samplePackage("area-blur"), {c.w, c.h, false});
    fx.fx->sendEvent(setIntensity(c.key, c.value));
    fx.fx->frame(0.033);
    const Transform& t = areaTransform(fx);
    EXPECT_EQ(t.position, c.position) << c.key << " " << c.w;
    EXPECT_EQ(t.rotation, c.rotation) << c.key << " " << c.w;
    EXPECT_EQ(t.scale, c.scale) << c.key << " " << c.w;
  }
}

TEST(AreaLockedBlur, InTheAuthoringToolStoredValuesAreCorrectedEverySeekWithoutPilingUp) {
  test::Effect fx(test::samplePackage("area-blur"), {1000, 2000, true});
  auto* area = dynamic_cast<AreaLockedBlur*>(controllerOf(fx.scene().find("LockedArea")));
  // Set on the controller itself, with no event, so the frame has to pick it up.
  area->position = {0.2, 0.3, 0};
  // More than one frame is needed: correcting the previous result again would give x = 0.05 and
  // flip y back to 0.3 on the second.
  for (int i = 0; i < 3; ++i) {
    fx.fx->frame(0.033);
    EXPECT_EQ(areaTransform(fx).position, (Vec3{0.1, -0.3, 0})) << i;
    EXPECT_EQ(areaTransform(fx).scale, (Vec3{0.5, 1, 1})) << i;
    EXPECT_EQ(area->position, (Vec3{0.2, 0.3, 0})) << i;
  }
  // Three steps of 0.033, with a tolerance for the rounding of repeated addition.
  EXPECT_NEAR(area->curTime, 0.099, 1e-12);
}

TEST(AreaLockedBlur, BlurBackgroundAlphaSwitchesTheBlurOnAndOff) {
  test::Effect fx(test::samplePackage("area-blur"));
  Entity& root = *fx.scene().find("Gaussian_Blur_Root");
  Camera& cam = *fx.scene().find("Camera_entity")->get<Camera>();
  EXPECT_FALSE(root.visible());
  EXPECT_TRUE(cam.clear);
  // No frame is run in this test: the switch takes effect within the event.
  fx.fx->sendEvent(setIntensity("blurBackgroundAlpha", 0.5));
  EXPECT_TRUE(root.visible());
  EXPECT_FALSE(cam.clear);
  EXPECT_EQ(fx.material("blurMix").getFloat("u_alpha"), 0.5);
  // Small but not zero: the blur goes off below a threshold, not just at 0.
  fx.fx->sendEvent(setIntensity("blurBackgroundAlpha", 0.0005));
  EXPECT_FALSE(root.visible());
  EXPECT_TRUE(cam.clear);
  EXPECT_EQ(fx.material("blurMix").getFloat("u_alpha"), 0.5);  // left as it was
}

TEST(GaussianBlurLayer, SampleCountIsTheWholePartOfIntensityOnThePassesThatBlur) {
  struct Case {
    double intensity;
    const char* direction;
    int horizontal, vertical;
  };
  // 7.9 is cut to 7, not rounded to 8, and a negative intensity stops at 0. A pass outside the
  // chosen direction gets 0 samples, so its macro must be written too and not left at an old
  // count.
  for (const Case& c : {
           Case{7.9, "Horizontal and Vertical", 7, 7},
           Case{-3, "Horizontal and Vertical", 0, 0},
           Case{7.9, "Vertical", 0, 7},
           Case{7.9, "Horizontal", 7, 0},
       }) {
    test::Effect fx(test::samplePackage("area-blur"));
    Controller* layer = controllerOf(fx.scene().find("Gaussian_Blur_Root"));
    // Both fields are set before the frame that turns them into macros.
    layer->setField("Intensity", c.intensity);
    layer->setField("Blurred_Direction", c.direction);
    fx.fx->frame(0.033);
    EXPECT_EQ(fx.material("blurHorizontal").getMacro("GLOWSAMPLE"), c.horizontal) << c.intensity << c.direction;
    EXPECT_EQ(fx.material("blurVertical").getMacro("GLOWSAMPLE"), c.vertical) << c.intensity << c.direction;
  }
}

}  // namespace
}  // namespace fxkit
