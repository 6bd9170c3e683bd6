/*
 * Drives the combined colour adjustment through its sample package and checks the uniforms it
 * leaves on the material. Slider events only store a value in the controller's fields; the next
 * frame decides which terms are on, clamps most sliders of those terms, and writes all flags and
 * parameters. That is why the tests send, then update, then read. Most cases build a new effect,
 * because stored and clamped values carry over from one update to the next.
 */
#include "tone/combined_adjustment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/event.h"
#include "foundation/host_component.h"
#include "support/effect_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_fields.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

struct Combined : Effect {
  Combined() : Effect(samplePackage("combined-adjustment")) {}
  Material& m() { return material("colorAdjust"); }
  CombinedAdjustment& ctl() {
    // Gives access to the stored slider fields, which show what an update kept and not just what
    // it sent.
    return *dynamic_cast<CombinedAdjustment*>(controllerOf(scene().find("ColorAdjust")));
  }
  void send(const std::string& key, Value v) { fx->sendEvent(setIntensity(key, std::move(v))); }
  void update() { fx->frame(0.033); }
  int flag(const char* name) { return *m().getInt(name); }
  double param(const char* name) { return *m().getFloat(name); }
  // Takes the three vectors as the rows of a matrix and applies it to (1, 1, 1), so each component
  // is the sum of a row. With the term off the rows are the identity and white stays (1, 1, 1).
  Vec3 white() {
    const Vec3 r = *m().getVec3("u_temperatureTintRedVec3"),
               g = *m().getVec3("u_temperatureTintGreenVec3"),
               b = *m().getVec3("u_temperatureTintBlueVec3");
    return {r.x + r.y + r.z, g.x + g.y + g.z, b.x + b.y + b.z};
  }
};

// The order matters: the write-order test uses this list as the start of the expected sequence.
// There are nine flags for eleven sliders, since temperature and tint share one, and so do white
// and black.
const std::vector<std::string> kFlags{
    "u_enableTemperatureTint", "u_enableSaturation",     "u_enableBrightness",
    "u_enableContrast",        "u_enableHighlight",      "u_enableShadow",
    "u_enableBlackWhite",      "u_enableLightSensation", "u_enableFade"};

TEST(CombinedAdjustment, EveryUpdateWritesTheWholeSetInOrder) {
  Combined e;
  // Drops what loading recorded, so that the comparison below covers one update alone.
  e.trace.records.clear();
  e.update();
  std::vector<std::string> params, types;
  for (const TraceRecord& r : e.trace.records) {
    ASSERT_EQ(r.op, "material");
    params.push_back(test::textField(r, "param"));
    types.push_back(test::textField(r, "type"));
  }
  std::vector<std::string> want = kFlags;
  for (const char* p :
       {"u_temperatureTintRedVec3", "u_temperatureTintGreenVec3", "u_temperatureTintBlueVec3",
        "u_saturationParam", "u_brightnessParam", "u_contrastParam", "u_contrastPivot",
        "u_contrastXFactor", "u_contrastLeftDiff", "u_contrastRightDiff", "u_contrastLeftSlopeDiff",
        "u_contrastRightSlopeDiff", "u_contrastPivotSlope", "u_highlightParam", "u_shadowParam",
        "u_blackWhiteSlope", "u_blackWhiteBias", "u_lightSensationParam", "u_fadeParam"})
    want.push_back(p);
  EXPECT_EQ(params, want);
  // The order is 9 flags, 3 matrix rows and 16 scalars, which makes the 28 writes counted at the
  // end of the test.
  std::vector<std::string> wantTypes(9, "int");
  wantTypes.insert(wantTypes.end(), 3, "vec3");
  wantTypes.insert(wantTypes.end(), 16, "float");
  EXPECT_EQ(types, wantTypes);
  // A second update with nothing changed writes the set again.
  const auto before = e.m().writeCount();
  e.update();
  EXPECT_EQ(e.m().writeCount(), before + 28);
}

// With every term off the parameters still get values, mostly ones that change nothing, such as an
// identity matrix, saturation 1, or slope 1 with bias 0. The contrast pivot is 0.435 here and, as
// the term table shows, also at full contrast.
TEST(CombinedAdjustment, AllOffSendsTheOffDefaults) {
  Combined e;
  e.update();
  for (const auto& f : kFlags) EXPECT_EQ(e.flag(f.c_str()), 0) << f;
  EXPECT_EQ(*e.m().getVec3("u_temperatureTintRedVec3"), (Vec3{1, 0, 0}));
  EXPECT_EQ(*e.m().getVec3("u_temperatureTintGreenVec3"), (Vec3{0, 1, 0}));
  EXPECT_EQ(*e.m().getVec3("u_temperatureTintBlueVec3"), (Vec3{0, 0, 1}));
  struct Want {
    const char* param;
    double value;
  };
  for (const Want& w : {Want{"u_saturationParam", 1},
                        {"u_brightnessParam", 0},
                        {"u_contrastParam", 1},
                        {"u_contrastPivot", 0.435},
                        {"u_contrastXFactor", 1},
                        {"u_contrastLeftDiff", 0},
                        {"u_contrastRightDiff", 0},
                        {"u_contrastLeftSlopeDiff", 0},
                        {"u_contrastRightSlopeDiff", 0},
                        {"u_contrastPivotSlope", 1},
                        {"u_highlightParam", 0},
                        {"u_shadowParam", 0},
                        {"u_blackWhiteSlope", 1},
                        {"u_blackWhiteBias", 0},
                        {"u_lightSensationParam", 0},
                        {"u_fadeParam", 0}})
    EXPECT_EQ(e.param(w.param), w.value) << w.param;
}

// A slider is on only when its magnitude exceeds 0.00001. The bound itself counts as off with
// either sign, and 0.000011 is just past it.
TEST(CombinedAdjustment, EpsilonBoundary) {
  struct Case {
    const char* key;
    const char* flag;
  };
  for (const Case& c : {Case{"temperature_intensity", "u_enableTemperatureTint"},
                        {"tint_intensity", "u_enableTemperatureTint"},
                        {"saturation_intensity", "u_enableSaturation"},
                        {"brightness_intensity", "u_enableBrightness"},
                        {"contrast_intensity", "u_enableContrast"},
                        {"highlight_intensity", "u_enableHighlight"},
                        {"shadow_intensity", "u_enableShadow"},
                        {"white_intensity", "u_enableBlackWhite"},
                        {"black_intensity", "u_enableBlackWhite"},
                        {"light_sensation_intensity", "u_enableLightSensation"},
                        {"fade_intensity", "u_enableFade"}}) {
    Combined e;
    // Both values go to the same effect, each replacing the one before, so the final 0.000011 is
    // what the last checks see.
    for (double v : {0.00001, -0.00001}) {
      e.send(c.key, v);
      e.update();
      EXPECT_EQ(e.flag(c.flag), 0) << c.key << " " << v;
    }
    e.send(c.key, 0.000011);
    e.update();
    EXPECT_EQ(e.flag(c.flag), 1) << c.key;
    // Only its own term switches on.
    int on = 0;
    for (const auto& f : kFlags) on += e.flag(f.c_str());
    EXPECT_EQ(on, 1) << c.key;
  }
}

// When off, these two parameters carry the stored slider value itself and not a fixed default.
// Both values lie within the epsilon, so their terms stay off; the negative fade would become 0 if
// the term were on.
TEST(CombinedAdjustment, OffLightSensationAndFadeAreSentFromTheirFields) {
  Combined e;
  e.send("light_sensation_intensity", 0.00001);
  e.send("fade_intensity", -0.000005);
  e.update();
  EXPECT_EQ(e.param("u_lightSensationParam"), 0.00001);
  EXPECT_EQ(e.param("u_fadeParam"), -0.000005);  // off, so not clamped
}

// Full temperature raises red and lowers blue, and the negative end does the reverse. The expected
// sums have two decimals, hence the tolerance of 0.005.
TEST(CombinedAdjustment, TemperatureAndTintMoveWhite) {
  struct Case {
    const char* key;
    double v;
    Vec3 white;
  };
  for (const Case& c : {Case{"temperature_intensity", 1, {1.84, 0.83, 0.20}},
                        {"temperature_intensity", -1, {0.79, 1.01, 1.51}},
                        {"tint_intensity", 1, {1.14, 0.95, 1.11}},
                        {"tint_intensity", -1, {0.87, 1.05, 0.89}}}) {
    Combined e;
    e.send(c.key, c.v);
    e.update();
    EXPECT_EQ(e.flag("u_enableTemperatureTint"), 1);
    const Vec3 w = e.white();
    EXPECT_NEAR(w.x, c.white.x, 0.005) << c.key << " " << c.v;
    EXPECT_NEAR(w.y, c.white.y, 0.005) << c.key << " " << c.v;
    EXPECT_NEAR(w.z, c.white.z, 0.005) << c.key << " " << c.v;
  }
  Combined e;
  e.send("temperature_intensity", 1);
  e.update();
  // Checks single entries as well, because a sum can hide errors that cancel out. The red row adds
  // up to 1.2942 + 0.4949 + 0.0505 = 1.8396, the 1.84 of the table above. Blue's own entry is
  // 0.2830 although its row sums to about 0.20, so the other two entries together are negative.
  const Vec3 red = *e.m().getVec3("u_temperatureTintRedVec3");
  EXPECT_NEAR(red.x, 1.2942, 5e-5);
  EXPECT_NEAR(red.y, 0.4949, 5e-5);
  EXPECT_NEAR(red.z, 0.0505, 5e-5);
  EXPECT_NEAR(e.m().getVec3("u_temperatureTintBlueVec3")->z, 0.2830, 5e-5);
}

// Several curves differ by sign or range. Brightness is 0.3 * v at 0.5 and 0.7 (0.15 and 0.21),
// but rises faster above that, to 0.4 at 1, while -0.3 passes through unchanged. Contrast is 1 +
// 0.6 * v on the positive side, yet -1 gives 0.6 and not 0.4. Highlight and shadow mirror each
// other: 1.9 and 0.6 swap places with the sign.
TEST(CombinedAdjustment, TermValues) {
  struct Case {
    const char* key;
    double v;
    const char* param;
    double want;
  };
  for (const Case& c : {Case{"saturation_intensity", -0.5, "u_saturationParam", 0.5},
                        {"brightness_intensity", 0.5, "u_brightnessParam", 0.15},
                        {"brightness_intensity", 0.7, "u_brightnessParam", 0.21},
                        {"brightness_intensity", 0.8, "u_brightnessParam", 0.27334},
                        {"brightness_intensity", 1, "u_brightnessParam", 0.4},
                        {"brightness_intensity", -0.3, "u_brightnessParam", -0.3},
                        {"contrast_intensity", -1, "u_contrastParam", 0.6},
                        {"contrast_intensity", -1, "u_contrastXFactor", 1.7728},
                        {"contrast_intensity", 0.5, "u_contrastParam", 1.3},
                        {"contrast_intensity", 0.5, "u_contrastXFactor", 6.1102},
                        {"contrast_intensity", 1, "u_contrastParam", 1.6},
                        {"contrast_intensity", 1, "u_contrastXFactor", 10.8076},
                        {"contrast_intensity", 1, "u_contrastPivotSlope", 2.7019},
                        {"contrast_intensity", 1, "u_contrastPivot", 0.435},
                        {"highlight_intensity", 1, "u_highlightParam", 1.9},
                        {"highlight_intensity", -1, "u_highlightParam", 0.6},
                        {"shadow_intensity", 1, "u_shadowParam", 0.6},
                        {"shadow_intensity", -1, "u_shadowParam", 1.9},
                        {"light_sensation_intensity", -0.4, "u_lightSensationParam", -0.4},
                        {"fade_intensity", -0.5, "u_fadeParam", 0},
                        {"fade_intensity", 0.25, "u_fadeParam", 0.25}}) {
    Combined e;
    e.send(c.key, c.v);
    e.update();
    EXPECT_NEAR(e.param(c.param), c.want, 5e-5) << c.key << " " << c.v << " " << c.param;
  }
  Combined e;
  e.send("fade_intensity", -0.5);
  e.update();
  // The flag follows the value as received: -0.5 is beyond the epsilon and switches fade on, even
  // though the parameter is then clamped to 0.
  EXPECT_EQ(e.flag("u_enableFade"), 1);
}

// Read each pair as slope * x + bias. Black 1 lifts 0 to 0.5 and keeps 1 at 1, hence 0.5 and 0.5;
// black -1 sends 0.5 to 0, hence 2 and -1. White 1 brings 0.5 up to 1, and white -1 brings 1 down
// to 0.5. With both at 1 the line runs from (0, 0.5) to (0.5, 1), which gives slope 1 and bias
// 0.5.
TEST(CombinedAdjustment, BlackWhite) {
  struct Case {
    double black, white, slope, bias;
  };
  for (const Case& c :
       {Case{0, 1, 2, 0}, Case{0, -1, 0.5, 0}, Case{1, 0, 0.5, 0.5}, Case{-1, 0, 2, -1},
        Case{1, 1, 1, 0.5}, Case{0, 1.5, 2, 0}}) {  // 1.5 is clamped to 1 here
    Combined e;
    e.send("black_intensity", c.black);
    e.send("white_intensity", c.white);
    e.update();
    EXPECT_EQ(e.flag("u_enableBlackWhite"), 1);
    EXPECT_DOUBLE_EQ(e.param("u_blackWhiteSlope"), c.slope) << c.black << " " << c.white;
    EXPECT_DOUBLE_EQ(e.param("u_blackWhiteBias"), c.bias) << c.black << " " << c.white;
  }
}

TEST(CombinedAdjustment, ClampedSlidersAreStoredBackButContrastIsNot) {
  Combined e;
  e.send("saturation_intensity", 1.7);
  e.send("fade_intensity", -0.5);
  // Beyond the epsilon, so it switches on the term it shares with temperature; both sliders then
  // go through the clamp, which leaves the tiny temperature as it was because it is within range.
  e.send("tint_intensity", -3);
  e.send("temperature_intensity", 0.000001);  // off alone, but clamped with the tint's term
  e.send("contrast_intensity", 1.7);
  EXPECT_EQ(e.ctl().getField("saturationIntensity"), Value(1.7));  // the event stores as received
  e.update();
  EXPECT_EQ(e.ctl().getField("saturationIntensity"), Value(1.0));
  EXPECT_EQ(e.ctl().getField("fadeIntensity"), Value(0.0));
  EXPECT_EQ(e.ctl().getField("tintIntensity"), Value(-1.0));
  EXPECT_EQ(e.ctl().getField("temperatureIntensity"), Value(0.000001));
  EXPECT_EQ(e.ctl().getField("contrastIntensity"), Value(1.7));
  EXPECT_DOUBLE_EQ(e.param("u_saturationParam"), 2);
  // Contrast is used as received: 0.6 * 1.7 + 1 = 2.02, where a clamped slider would give 1.6.
  EXPECT_DOUBLE_EQ(e.param("u_contrastParam"), 0.6 * 1.7 + 1);
}

// An event is ignored if its key is unknown, its kind is wrong, or its value is missing, not a
// number or NaN. Contrast also refuses infinities, since no later clamp would bring them back into
// range.
TEST(CombinedAdjustment, EventsThatChangeNothing) {
  Combined e;
  e.send("saturation_intensity", 0.5);
  e.update();
  // A copy, while the variable compared with it below is a reference to the live fields.
  const CombinedSliders before = e.ctl().sliders;
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Event> events{
      setIntensity("unknown_intensity", 0.9),
      nodeUpdate("saturation_intensity", 0.9),
      {event_kind::NodeUpdate, {Value("saturation_intensity"), Value(0.9)}},
      setIntensity("saturation_intensity", "0.9"),  // text: not a number here
      setIntensity("saturation_intensity", std::nan("")),
      setIntensity("contrast_intensity", -inf),  // never clamped: an infinity has no meaning
      setIntensity("contrast_intensity", inf),
      setIntensity("saturation_intensity", Value()),
      {event_kind::SetIntensity, {Value("saturation_intensity")}},
      {event_kind::SetIntensity, {}},
  };
  for (const Event& ev : events) e.fx->sendEvent(ev);
  const CombinedSliders& after = e.ctl().sliders;
  EXPECT_EQ(after.saturationIntensity, before.saturationIntensity);
  EXPECT_EQ(after.contrastIntensity, before.contrastIntensity);
  e.update();
  // Still 1 + 0.5 from the first event; a 0.9 that got through would give 1.9.
  EXPECT_EQ(e.param("u_saturationParam"), 1.5);
  EXPECT_EQ(e.flag("u_enableContrast"), 0);
  // Goes through the records of both updates, so a NaN or infinity that reached any of the
  // parameters would show up here.
  for (const TraceRecord& r : e.trace.records) {
    EXPECT_TRUE(r["value"].allFinite()) << test::textField(r, "param");
  }
}

// Unlike contrast, these sliders accept an infinity when the event arrives, because the next
// update clamps it to the end of the range: saturation to 1 (parameter 2), black to -1 and fade to
// 1.
TEST(CombinedAdjustment, InfiniteSlidersAreClampedLikeAnyOther) {
  Combined e;
  const double inf = std::numeric_limits<double>::infinity();
  e.send("saturation_intensity", inf);
  e.send("fade_intensity", inf);
  e.send("black_intensity", -inf);
  e.update();
  EXPECT_EQ(e.ctl().getField("saturationIntensity"), Value(1.0));
  EXPECT_EQ(e.ctl().getField("blackIntensity"), Value(-1.0));
  EXPECT_DOUBLE_EQ(e.param("u_saturationParam"), 2);
  EXPECT_EQ(e.flag("u_enableBlackWhite"), 1);
  EXPECT_EQ(e.param("u_fadeParam"), 1);
}

TEST(CombinedAdjustment, StoredPropertiesAndMissingEntity) {
  // Stored values reach the fields by name; without "EntityColorAdjust" below the controller
  // nothing is written and nothing fails.
  test::TempDir dir;
  // EntityColorAdjust does exist in this package, but beside S and not under it, so the controller
  // must not find it.
  dir.write("package.json", R"({
    "modules": {"scripts/S.lua": "tone/combined-adjustment"},
    "materials": [{"name": "m"}],
    "entities": [
      {"name": "EntityColorAdjust", "components": [{"type": "meshRenderer", "materials": ["m"]}]},
      {"name": "S", "components": [{"type": "host", "module": "scripts/S", "class": "SeekModeScript",
                                    "properties": {"contrastIntensity": 0.5}}]}
    ]})");
  Effect e(dir.path());
  e.fx->sendEvent(setIntensity("saturation_intensity", 0.5));
  e.fx->frame(0.033);
  // A working update writes its 28 values even with all sliders at rest, so a count of zero shows
  // that the material was never reached.
  EXPECT_EQ(e.material("m").writeCount(), 0u);
  EXPECT_EQ(controllerOf(e.scene().find("S"))->getField("contrastIntensity"), Value(0.5));
}

}  // namespace
}  // namespace fxkit
