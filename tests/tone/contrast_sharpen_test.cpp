#include "tone/contrast_sharpen.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/event.h"
#include "support/effect_fixture.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

TEST(ContrastSigmoidPass, SliderWritesTheSigmoidOfTheCombinedAdjustment) {
  struct Case {
    double slider, contrast, xFactor;
  };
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

TEST(ContrastSigmoidPass, OnlySetIntensityEventsCount) {
  Effect e(samplePackage("contrast-v3"));
  Material& m = e.material("contrastSigmoid");
  e.fx->sendEvent(nodeUpdate("intensity", 1));
  e.fx->sendEvent({event_kind::NodeUpdate, {Value("intensity"), Value(1)}});
  e.fx->sendEvent(setIntensity("contrast", 1));
  e.fx->frame(0.033);  // seeks the others; writes nothing of its own
  EXPECT_EQ(m.writeCount(), 0u);
}

}  // namespace
}  // namespace fxkit
