/*
 * Sends slider events to effects loaded from sample packages and reads the resulting numbers back
 * from the pass material. A set-intensity event with the key "intensity" takes effect at once, so
 * most tests read the material without running a frame. A frame is run where stored authoring
 * values have to replace what the slider wrote. The last test compares material write counts to
 * show which events are ignored.
 */
#include "tone/contrast_sharpen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "foundation/event.h"
#include "support/effect_fixture.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

TEST(ContrastCurve, SliderPicksTheSideOfTheSCurve) {
  struct Case {
    double slider, saturation, center, r, g, b;
  };
  // Saturation is 1 + 0.48 * slider from zero up and 1 + 0.3 * slider below it: 0.5 gives 1.24, -1
  // gives 0.7. The case -0.0001 shows that the center and the three S parameters jump just under
  // zero instead of blending, and that zero belongs to the positive side.
  for (const Case& c : {Case{0, 1, 0.431, 0.26, 0.25, 0.18}, Case{-0.0001, 0.99997, 0.441, 0, 0, 0},
                        Case{1, 1.48, 0.431, 0.26, 0.25, 0.18}, Case{-1, 0.7, 0.441, 0, 0, 0},
                        Case{0.5, 1.24, 0.431, 0.26, 0.25, 0.18}}) {
    SCOPED_TRACE(c.slider);
    Effect e(samplePackage("contrast-v1"));
    Material& m = e.material("contrastCurve");
    e.fx->sendEvent(setIntensity("intensity", c.slider));
    EXPECT_NEAR(*m.getFloat("saturation"), c.saturation, 1e-12);
    EXPECT_NEAR(*m.getFloat("center"), c.center, 1e-12);
    EXPECT_EQ(m.getFloat("sParamR"), c.r);
    EXPECT_EQ(m.getFloat("sParamG"), c.g);
    EXPECT_EQ(m.getFloat("sParamB"), c.b);
  }
}

TEST(SharpenPass, SliderScalesOntoSharpness) {
  Effect e(samplePackage("sharpen"));
  Material& m = e.material("sharpen");
  // Sharpness is 0.8 times the slider, so 0.5 gives 0.4.
  for (auto [v, want] : {std::pair{1.0, 0.8}, std::pair{0.5, 0.4}, std::pair{0.0, 0.0}}) {
    e.fx->sendEvent(setIntensity("intensity", v));
    EXPECT_DOUBLE_EQ(*m.getFloat("sharpness"), want);
  }
}

// Authoring values reach the filter pass only in the authoring tool, every frame; in the app
// only the description's fixed values and the slider do.
TEST(GraphBuild, AuthoringValuesAreWrittenOnlyInTheAuthoringTool) {
  for (bool authoring : {false, true}) {
    Effect e(samplePackage("contrast-v1"), {.authoring = authoring});
    Material& m = e.material("contrastCurve");
    EXPECT_EQ(m.getFloat("saturation"), 1.25);  // the description's fixed value
    e.fx->sendEvent(setIntensity("intensity", 1));
    // The frame must follow the slider event: in the authoring tool it replaces the 1.48 just
    // written.
    e.fx->frame(0.033);
    // The package stores saturation 1.3; center keeps its default.
    EXPECT_EQ(m.getFloat("saturation"), authoring ? 1.3 : 1.48);
    EXPECT_EQ(m.getFloat("center"), authoring ? 0.435 : 0.431);
  }
  Effect sharpen(samplePackage("sharpen"), {.authoring = true});
  sharpen.fx->sendEvent(setIntensity("intensity", 1));
  sharpen.fx->frame(0.033);
  // The slider alone would leave 0.8; the authoring frame puts 0 back.
  EXPECT_EQ(sharpen.material("sharpen").getFloat("sharpness"), 0);
}

TEST(ContrastSigmoidPass, SliderWritesTheSigmoidOfTheCombinedAdjustment) {
  struct Case {
    double slider, contrast, xFactor;
  };
  // Contrast gains 0.6 per unit above zero and loses 0.4 per unit below it.
  for (const Case& c : {Case{-1, 0.6, 1.7728}, Case{0, 1, 4.1217}, Case{1, 1.6, 10.8076}}) {
    SCOPED_TRACE(c.slider);
    Effect e(samplePackage("contrast-v3"));
    Material& m = e.material("contrastSigmoid");
    e.fx->sendEvent(setIntensity("intensity", c.slider));
    EXPECT_NEAR(*m.getFloat("Contrast"), c.contrast, 1e-12);
    EXPECT_EQ(m.getFloat("Pivot"), 0.435);
    EXPECT_NEAR(*m.getFloat("XFactor"), c.xFactor, 1e-4);
    // The slopes are taken at the pivot and the ends: the pivot slope is a/4.
    EXPECT_NEAR(*m.getFloat("KPivot"), c.xFactor / 4, 1e-4);
    for (const char* p : {"Y0Diff", "Y1Diff", "K0Diff", "K1Diff"}) EXPECT_TRUE(m.getFloat(p)) << p;
  }
}

TEST(ContrastAndSharpen, OnlySetIntensityEventsWithTheKeyCount) {
  for (auto [package, material] :
       {std::pair{"contrast-v1", "contrastCurve"}, std::pair{"contrast-v3", "contrastSigmoid"},
        std::pair{"sharpen", "sharpen"}}) {
    SCOPED_TRACE(package);
    Effect e(samplePackage(package));
    Material& m = e.material(material);
    // Loading can already write fixed values, so the count is compared with this start, not with
    // zero.
    const auto writes = m.writeCount();
    e.fx->sendEvent(nodeUpdate("intensity", 1));
    e.fx->sendEvent({event_kind::NodeUpdate, {Value("intensity"), Value(1)}});
    e.fx->sendEvent(setIntensity("contrast", 1));
    // A number held in a string and a NaN are both dropped, not converted.
    e.fx->sendEvent(setIntensity("intensity", "1"));
    e.fx->sendEvent(setIntensity("intensity", std::nan("")));
    e.fx->frame(0.033);  // seeks the others; writes nothing of its own
    EXPECT_EQ(m.writeCount(), writes);
  }
}

}  // namespace
}  // namespace fxkit
