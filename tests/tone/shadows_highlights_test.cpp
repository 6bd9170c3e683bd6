/*
 * Plays slider and reset events into three sample packages and reads back what reaches their
 * materials, using the trace to check the order of writes and the texture sizes. Part of a result
 * is written when the event arrives and part only by the next frame, so where a check stands
 * relative to the frame call matters. Some tests clear the trace midway so that only later records
 * are compared. Each test builds its own effect, so no slider value or trace carries over from one
 * to another.
 */
#include "tone/shadows_highlights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/event.h"
#include "support/effect_fixture.h"
#include "support/trace_fields.h"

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
    // A fresh effect for each row, since the check for a missing lf holds only before the first
    // frame.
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
  // No frame has run, so a count of zero also shows that this version writes nothing at start,
  // unlike version two.
  EXPECT_EQ(m.writeCount(), 0u);
}

struct V2 : Effect {
  explicit V2(LoadOptions opts = {}) : Effect(samplePackage("shadows-highlights-v2"), opts) {}
  Material& adjust() { return material("shadowHighlight"); }
  Controller& blur() { return *controllerOf(scene().find("SeekModeScript")); }
  // Lists the texture sizes recorded since the trace was last cleared, in order. A width or height
  // that is not a number shows up as -1 instead of being dropped.
  std::vector<std::string> sizes() {
    std::vector<std::string> out;
    for (const TraceRecord& r : trace.records)
      if (r.op == "renderTexture")
        out.push_back(test::textField(r, "texture") + " " +
                      std::to_string(int(r["width"].asNumber().value_or(-1))) + "x" +
                      std::to_string(int(r["height"].asNumber().value_or(-1))));
    return out;
  }
};

TEST(ShadowBridge, VersionTwoResetsOnlyOnTheExactCommand) {
  V2 e;
  Material& m = e.adjust();
  EXPECT_EQ(m.getFloat("shadow"), 0);  // written at start
  EXPECT_EQ(m.getFloat("highlight"), 0);
  e.fx->sendEvent(setIntensity("shadow_intensity", 1));
  e.fx->sendEvent(setIntensity("highlight_intensity", -0.5));
  e.fx->frame(0.033);
  EXPECT_EQ(m.getFloat("shadow"), 100);
  EXPECT_EQ(m.getFloat("highlight"), -50);
  EXPECT_NEAR(*m.getFloat("lf"), 0.3, 1e-15);  // the highlight has no factors of its own
  const auto writes = m.writeCount();
  // Near misses of the reset: one value too many, then a 0 where the command needs a 1. Neither
  // may write anything.
  e.fx->sendEvent({event_kind::SetIntensity, {Value("reset_params"), Value(1), Value(0)}});
  e.fx->sendEvent({event_kind::SetIntensity, {Value("reset_params"), Value(0)}});
  EXPECT_EQ(m.writeCount(), writes);
  e.trace.records.clear();
  e.fx->sendEvent({event_kind::NodeUpdate, {Value("reset_params"), Value(1)}});
  std::vector<std::string> zeroed;
  for (const TraceRecord& r : e.trace.records) {
    zeroed.push_back(test::textField(r, "param"));
    EXPECT_EQ(r["value"], Value(0));
  }
  // The reset writes all five parameters at once, without waiting for a frame.
  EXPECT_EQ(zeroed, (std::vector<std::string>{"highlight", "shadow", "lf", "sf1", "sf2"}));
  // The factors are computed again on each frame, so lf would return to 0.3 here if the reset had
  // cleared the material but not the stored slider.
  e.fx->frame(0.033);
  EXPECT_EQ(m.getFloat("lf"), 0);
}

TEST(ShadowBlurPyramid, TexturesFollowThePhotoAtATenth) {
  V2 e({.inputWidth = 4000, .inputHeight = 3000});
  e.fx->frame(0.033);
  EXPECT_EQ(e.sizes(),
            (std::vector<std::string>{"midTex1 400x300", "midTex2 400x300", "midTex3 400x300"}));
  Material& box = e.material("boxFilter7");
  EXPECT_EQ(box.getMacro("blur_Num"), 5);
  EXPECT_EQ(box.getFloat("u_blurSize"), 1.5);
  e.trace.records.clear();
  e.fx->frame(0.033);  // same size: nothing but the bridge's factors
  EXPECT_TRUE(e.sizes().empty());
  EXPECT_EQ(e.trace.records.size(), 3u);
  EXPECT_EQ(e.blur().getField("curTime"), Value(0.066));
  // Neither side divides by ten, which shows that the fraction is cut off: 72.5 becomes 72 and
  // 128.9 becomes 128, not 129.
  e.fx->setInputSize(725, 1289);
  e.fx->frame(0.033);
  EXPECT_EQ(e.sizes(),
            (std::vector<std::string>{"midTex1 72x128", "midTex2 72x128", "midTex3 72x128"}));
}

TEST(ShadowBlurPyramid, AuthoringToolSeeksToPlayTimeEveryFrame) {
  V2 e({.authoring = true});
  for (int i = 0; i < 3; ++i) e.fx->frame(0.1);
  EXPECT_EQ(e.blur().getField("curTime"), Value(0));
  EXPECT_EQ(e.sizes().size(), 9u);  // resized on every seek
  // The three frames before this left no time behind: with autoPlay on, one frame of 0.1 gives
  // exactly 0.1.
  e.blur().setField("autoPlay", Value(true));
  e.fx->frame(0.1);
  EXPECT_EQ(e.blur().getField("curTime"), Value(0.1));
}

// Both getters dereference the parameter unchecked, so call them only after a frame has written
// it.
struct Curves : Effect {
  Curves() : Effect(samplePackage("shadows-highlights-v3")) {}
  double sa() { return *material("highlightShadow").getFloat("SA"); }
  double ha() { return *material("highlightShadow").getFloat("HA"); }
};

TEST(ShadowHighlightCurves, SlidersBecomeTheCurveExponents) {
  struct Case {
    double shadow, highlight, sa, ha;
  };
  // The two sliders pull in opposite directions, and unevenly: shadow 1 lowers SA by 0.4 while -1
  // raises it by 0.9, and highlight does the reverse to HA.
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
