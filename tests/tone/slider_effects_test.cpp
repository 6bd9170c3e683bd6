// Brightness (first version), black and white, film grain, noise and the vignette, driven
// through their sample packages as the app drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/event.h"
#include "foundation/host_component.h"
#include "support/effect_fixture.h"
#include "tone/brightness_black_white.h"
#include "tone/vignette.h"
#include "support/trace_fields.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

// Drives one sample package and lists the material parameters written, in order and with repeats.
// The list covers everything since the trace was last cleared, including writes made while
// loading, so clear the trace before checking a single step.
struct Sample : Effect {
  explicit Sample(const std::string& name, LoadOptions opts = {})
      : Effect(samplePackage(name), opts) {}
  void send(const std::string& key, Value v) { fx->sendEvent(setIntensity(key, std::move(v))); }
  void update() { fx->frame(0.033); }
  std::vector<std::string> written() {
    std::vector<std::string> out;
    for (const TraceRecord& r : trace.records)
      if (r.op == "material") out.push_back(test::textField(r, "param"));
    return out;
  }
};

const Value kNaN(std::numeric_limits<double>::quiet_NaN());

TEST(BrightnessV1, WritesTheSliderUnchangedAtOnce) {
  Sample e("brightness-v1");
  e.send("intensity", -0.4);
  EXPECT_EQ(e.material("brightness").getFloat("intensity"), -0.4);
  // Drops the valid write above, so that the empty list below speaks only for the four events that
  // must be ignored.
  e.trace.records.clear();
  e.send("intensity", "bright");
  e.send("intensity", kNaN);
  e.send("other", 0.3);
  e.fx->sendEvent(nodeUpdate("intensity", 0.3));
  EXPECT_TRUE(e.written().empty());
}

TEST(BlackWhite, LevelLineOfTheTwoSlidersUnclamped) {
  // Read each row as the line Slope * x + Bias. White 1 makes it reach 1 at x = 0.5, and 1.5 at x
  // = 0.25, hence slopes 2 and 4. Black 1 lifts its start to 0.5 while it still ends at 1, giving
  // 0.5 and 0.5; black -1 holds it at 0 until x = 0.5, giving 2 and -1.
  struct Case {
    double white, black, slope, bias;
  };
  Sample e("black-white");
  for (Case c : {Case{1, 0, 2, 0}, Case{0, 1, 0.5, 0.5}, Case{0, -1, 2, -1}, Case{0, 0, 1, 0},
                 Case{1.5, 0, 4, 0}}) {
    // Both sliders are sent for every row because the effect is shared and keeps the values of the
    // row before.
    e.send("white_intensity", c.white);
    e.send("black_intensity", c.black);
    e.update();
    EXPECT_DOUBLE_EQ(*e.material("levels").getFloat("Slope"), c.slope)
        << c.white << ", " << c.black;
    EXPECT_DOUBLE_EQ(*e.material("levels").getFloat("Bias"), c.bias) << c.white << ", " << c.black;
  }
  // Far outside the range the margin still keeps the line finite.
  e.send("white_intensity", 1e300);
  e.send("black_intensity", -1e300);
  e.update();
  EXPECT_TRUE(std::isfinite(*e.material("levels").getFloat("Slope")));
}

TEST(BlackWhite, OnlyASetIntensityResetCommandResets) {
  Sample e("black-white");
  auto* ctl = dynamic_cast<BlackWhiteLevels*>(controllerOf(e.scene().find("BlackWhite")));
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->name, "scriptComp");
  e.send("white_intensity", 0.5);
  e.send("black_intensity", 0.5);
  e.send("white_intensity", "bright");
  e.send("black_intensity", kNaN);
  // Same key and value as the reset that works below; only the kind differs, so the kind alone
  // must be what stops it.
  Event nodeReset = setIntensity("reset_params", 1);
  nodeReset.kind = event_kind::NodeUpdate;
  e.fx->sendEvent(nodeReset);
  e.fx->sendEvent(Event{event_kind::SetIntensity, {Value("reset_params"), Value(1), Value(0)}});
  // Still 0.5 after four events: the text and the NaN did not replace the stored sliders, and
  // neither near miss reset them. The fields change as events arrive, so no frame is needed.
  EXPECT_EQ(ctl->white, 0.5);
  EXPECT_EQ(ctl->black, 0.5);
  e.send("reset_params", 1);
  EXPECT_EQ(ctl->white, 0);
  EXPECT_EQ(ctl->black, 0);
}

// Black and white's sliders and noise version 2's strength are read as numbers: text holding a
// number is converted; other text, NaN and infinities change nothing.
TEST(ReadAsANumber, TextHoldingANumberIsConverted) {
  struct Case {
    Value sent;
    double field;  // after 0.25 was sent first
  };
  // The expected 0.25 marks a rejected value, since that is what was stored before. Spaces around
  // a number and a leading plus are accepted, 2 is not clamped, and true is rejected rather than
  // read as 1.
  const Case cases[] = {
      {Value("0.5"), 0.5},     {Value(" -1e-1 "), -0.1}, {Value("+2"), 2},     {Value(0.75), 0.75},
      {Value("bright"), 0.25}, {Value("nan"), 0.25},     {Value("inf"), 0.25}, {kNaN, 0.25},
      {Value(true), 0.25}};
  for (const Case& c : cases) {
    Sample bw("black-white");
    Controller* levels = controllerOf(bw.scene().find("BlackWhite"));
    for (const char* key : {"white_intensity", "black_intensity"}) {
      bw.send(key, 0.25);
      bw.send(key, c.sent);
    }
    EXPECT_EQ(levels->getField("white").asNumber(), c.field) << kindName(c.sent.kind());
    EXPECT_EQ(levels->getField("black").asNumber(), c.field) << kindName(c.sent.kind());

    // Same expectations for the noise strength. The stored field is read, not the material,
    // because this effect passes its strength on only with the next frame.
    Sample noise("noise-v2");
    noise.send("intensity", 0.25);
    noise.send("intensity", c.sent);
    EXPECT_EQ(controllerOf(noise.scene().find("SeekModeScript"))->getField("intensity").asNumber(),
              c.field)
        << kindName(c.sent.kind());
  }
}

TEST(FilmGrain, TilingAndOffsetAtStartThenOnlyTheStrength) {
  LoadOptions portrait;
  portrait.inputWidth = 3000;
  portrait.inputHeight = 4000;
  Sample e("film-grain", portrait);
  Material& m = e.material("grain");
  // The shorter side gets 2.343744 and the longer one is scaled by the aspect ratio: 2.343744 *
  // 4000 / 3000 = 3.124992.
  EXPECT_DOUBLE_EQ(*m.getFloat("u_max"), 2.343744);
  EXPECT_DOUBLE_EQ(*m.getFloat("v_max"), 3.124992);
  const double x = *m.getFloat("random_x1"), y = *m.getFloat("random_y1");
  EXPECT_TRUE(x >= 0 && x < 1 && y >= 0 && y < 1);
  EXPECT_NE(x, y);
  e.trace.records.clear();
  // Swapping the sides and running a frame must not write the tiling again; it stays as it was set
  // at start. The list below therefore holds just the one valid strength.
  e.fx->setInputSize(4000, 3000);
  e.update();
  e.send("intensity", 0.6);
  e.send("intensity", "strong");
  EXPECT_EQ(e.written(), std::vector<std::string>{"ratio"});
  EXPECT_EQ(m.getFloat("ratio"), 0.6);

  // The same seed draws the same offset; another seed another one.
  Sample same("film-grain", portrait);
  EXPECT_EQ(same.material("grain").getFloat("random_x1"), x);
  LoadOptions seeded = portrait;
  seeded.seed = 12345;
  Sample other("film-grain", seeded);
  EXPECT_NE(other.material("grain").getFloat("random_x1"), x);

  // With a height of 0 the height counts as the shorter side and keeps 2.343744, while the width
  // gets 0 instead of the result of a division by zero.
  LoadOptions flat;
  flat.inputWidth = 500;
  flat.inputHeight = 0;
  Sample zero("film-grain", flat);
  EXPECT_EQ(zero.material("grain").getFloat("u_max"), 0);
  EXPECT_DOUBLE_EQ(*zero.material("grain").getFloat("v_max"), 2.343744);
}

TEST(NoiseV1, CountsFromTheSliderAndTheSizeOnlyWhenItChanges) {
  // The expected counts lie on straight lines that start at 1: light is 1 + 22 * v and dark is 1 +
  // 50 * v, so 0.5 gives 12 and 26. They are written when the event arrives, before any frame.
  struct Case {
    double v;
    int light, dark;
  };
  Sample e("noise-v1");
  Material& m = e.material("noise");
  for (Case c : {Case{1, 23, 51}, Case{0, 1, 1}, Case{0.5, 12, 26}}) {
    e.send("intensity", c.v);
    EXPECT_EQ(m.getInt("lightNoise"), c.light) << c.v;
    EXPECT_EQ(m.getInt("darkNoise"), c.dark) << c.v;
  }
  e.trace.records.clear();
  e.send("intensity", "loud");
  e.send("intensity", 1e300);  // held inside int
  EXPECT_EQ(m.getInt("lightNoise"), std::numeric_limits<int>::max());
  e.trace.records.clear();
  // The first frame has no earlier size to match, so it writes both dimensions; the second finds
  // them unchanged and sends only grayIns.
  e.update();
  EXPECT_EQ(e.written(), (std::vector<std::string>{"imageWidth", "imageHeight", "grayIns"}));
  e.trace.records.clear();
  e.update();
  EXPECT_EQ(e.written(), std::vector<std::string>{"grayIns"});
  e.fx->setInputSize(1080, 1920);
  // Cleared after the size change, so the list shows what the frame itself writes.
  e.trace.records.clear();
  e.update();
  EXPECT_EQ(e.written(), (std::vector<std::string>{"imageWidth", "imageHeight", "grayIns"}));
  EXPECT_EQ(m.getInt("imageWidth"), 1080);
  EXPECT_EQ(m.getFloat("grayIns"), 0.5);
}

TEST(NoiseV2, StrengthOnTheNextFrameAndASteadySeed) {
  Sample e("noise-v2");
  Material& m = e.material("noise");
  e.update();
  const double seed = *m.getFloat("Seed");
  EXPECT_EQ(m.getFloat("Intensity"), 0);
  e.send("intensity", 1);
  // The NaN must not displace the 1 sent just before. The material still shows 0 until the next
  // frame, which then writes 0.25 for the stored 1.
  e.send("intensity", kNaN);
  EXPECT_EQ(m.getFloat("Intensity"), 0);
  e.update();
  EXPECT_EQ(m.getFloat("Intensity"), 0.25);
  e.update();
  EXPECT_EQ(m.getFloat("Seed"), seed);

  // A new seed only when curTime moves.
  Controller* ctl = controllerOf(e.scene().find("SeekModeScript"));
  // Moves the time by hand, because the frames above left the seed as it was.
  ctl->setField("curTime", Value(1.0));
  e.update();
  EXPECT_NE(m.getFloat("Seed"), seed);
}

TEST(Vignette, EasedSliderOnEachSide) {
  struct Case {
    double huagan, eased;
  };
  const Vec4 positive{0.2, 0.45, 0.63, 0.81};
  // The curve jumps at zero: 0 belongs to the negative side and gives -0.47810, while 0.0001
  // already gives 0.31212. The tolerance is half a unit in the fifth decimal, the precision of the
  // expected values.
  for (Case c : {Case{-1, -0.99996}, Case{1, 0.99997}, Case{-0.5, -0.80220}, Case{0, -0.47810},
                 Case{0.0001, 0.31212}, Case{0.5, 0.70134}})
    EXPECT_NEAR(easedVignette(c.huagan, positive), c.eased, 5e-6) << c.huagan;
}

TEST(Vignette, WritesFiveParametersEveryFrameFromItsFields) {
  Sample e("vignette");
  Material& m = e.material("vignette");
  e.update();
  EXPECT_EQ(e.written(), (std::vector<std::string>{"radius", "huagan", "blendMode", "alphaFactor",
                                                   "out_huagan"}));
  EXPECT_EQ(m.getInt("blendMode"), 2) << "stored as the number 2.0";
  e.trace.records.clear();
  e.send("intensity", 0.5);
  e.send("intensity", "half");
  EXPECT_TRUE(e.written().empty()) << "the event only stores";
  // The text sent after 0.5 left the field alone, so this frame writes 0.5 and its eased value
  // 0.70134, the same as the 0.5 row of the test above.
  e.update();
  EXPECT_EQ(m.getFloat("huagan"), 0.5);
  EXPECT_NEAR(*m.getFloat("out_huagan"), 0.70134, 5e-6);
}

}  // namespace
}  // namespace fxkit
