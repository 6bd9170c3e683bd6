#include "tone/shadows_highlights.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/event.h"
#include "support/effect_fixture.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

struct FactorCase {
  double slider;
  double shadow, lf, sf1, sf2;
};

TEST(ShadowBridge, VersionOneWritesTheSliderAtOnceAndTheFactorsEveryFrame) {
  for (const FactorCase& c :
       {FactorCase{1, 100, 0.3, 0, -0.12}, FactorCase{-1, -100, 0.5, 0.06, 0.1},
        FactorCase{0.5, 50, 0.001171875, 0, -0.00046875}, FactorCase{0, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.slider);
    Effect e(samplePackage("shadows-v1"));
    Material& m = e.material("shadowAdjust");
    e.fx->sendEvent(setIntensity("intensity", c.slider));
    EXPECT_EQ(m.getFloat("shadow"), c.shadow);
    EXPECT_FALSE(m.getFloat("lf"));
    e.fx->frame(0.033);
    EXPECT_NEAR(*m.getFloat("lf"), c.lf, 1e-15);
    EXPECT_NEAR(*m.getFloat("sf1"), c.sf1, 1e-15);
    EXPECT_NEAR(*m.getFloat("sf2"), c.sf2, 1e-15);
  }
}

TEST(ShadowBridge, VersionOneIgnoresOtherKindsAndUnusableValues) {
  Effect e(samplePackage("shadows-v1"));
  Material& m = e.material("shadowAdjust");
  e.fx->sendEvent(nodeUpdate("intensity", 1));
  e.fx->sendEvent(setIntensity("intensity", std::nan("")));
  e.fx->sendEvent(setIntensity("intensity", "1"));
  e.fx->sendEvent(setIntensity("shadow_intensity", 1));
  EXPECT_EQ(m.writeCount(), 0u);
}

struct Curves : Effect {
  Curves() : Effect(samplePackage("shadows-highlights-v3")) {}
  double sa() { return *material("highlightShadow").getFloat("SA"); }
  double ha() { return *material("highlightShadow").getFloat("HA"); }
};

TEST(ShadowHighlightCurves, SlidersBecomeTheCurveExponents) {
  struct Case {
    double shadow, highlight, sa, ha;
  };
  for (const Case& c : {Case{1, 1, 0.6, 1.9}, Case{-1, -1, 1.9, 0.6}, Case{0, 0, 1, 1}}) {
    Curves e;
    e.fx->sendEvent(setIntensity("shadow_intensity", c.shadow));
    e.fx->sendEvent(setIntensity("highlight_intensity", c.highlight));
    e.fx->frame(0.033);
    EXPECT_NEAR(e.sa(), c.sa, 1e-12);
    EXPECT_NEAR(e.ha(), c.ha, 1e-12);
  }
}

TEST(ShadowHighlightCurves, StartsNeutralAndResetsFromAnyKind) {
  Curves e;  // the package stores shadow 0.5 and highlight -0.5
  e.fx->frame(0.033);
  EXPECT_EQ(e.sa(), 1);
  EXPECT_EQ(e.ha(), 1);
  e.fx->sendEvent(setIntensity("shadow_intensity", 1));
  e.fx->sendEvent(nodeUpdate("highlight_intensity", 1));  // another kind: ignored
  e.fx->frame(0.033);
  EXPECT_NEAR(e.sa(), 0.6, 1e-12);
  EXPECT_EQ(e.ha(), 1);
  e.fx->sendEvent({event_kind::NodeUpdate, {Value("reset_params"), Value(1)}});
  e.fx->frame(0.033);
  EXPECT_EQ(e.sa(), 1);
}

}  // namespace
}  // namespace fxkit
