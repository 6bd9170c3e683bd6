/*
 * Checks the colour wheel curves alone through shape(), then through whole effect packages, where
 * an event's value must arrive shaped in the material parameter of the same key. Trace records
 * show how many values were sent. Start values go out before the first event's own value, so tests
 * that look at events alone run a frame and take its records first.
 */
#include "colour/wheels.h"

#include <limits>

#include "colour_fixture.h"
#include "support/trace_fields.h"

namespace fxkit::colour_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ColourWheels, ShapingCurvesAtTheirStatedPoints) {
  struct Case {
    Shape shape;
    double v, sent;
  };
  for (const Case& c : {
           // Shadow and Highlight mirror each other: one steepens below zero, the other above it,
           // and each passes the opposite end unchanged. The Gamma and Gain rows at 0 pin the
           // neutral result to 1, not 0.
           Case{Shape::Identity, -1, -1},       Case{Shape::Shadow, -1, -8},       Case{Shape::Shadow, 1, 1},
           Case{Shape::Highlight, -1, -1},      Case{Shape::Highlight, 1, 8},      Case{Shape::Highlight, 0, 0},
           Case{Shape::LiftSaturation, -1, -0.5}, Case{Shape::LiftSaturation, 1, 1},
           Case{Shape::Gamma, -1, 5},           Case{Shape::Gamma, 0, 1},          Case{Shape::Gamma, 1, 0.2},
           Case{Shape::GammaSaturation, -1, 17}, Case{Shape::GammaSaturation, 1, 0.2},
           Case{Shape::Gain, -1, 0.01},         Case{Shape::Gain, 0, 1},           Case{Shape::Gain, 1, 16},
           Case{Shape::GainSaturation, -1, 0.01}, Case{Shape::GainSaturation, 1, 3},
       })
    EXPECT_NEAR(shape(c.shape, c.v), c.sent, 1e-12) << static_cast<int>(c.shape) << " at " << c.v;
}

TEST(ColourWheels, EachKeySendsItsShapedValue) {
  struct Case {
    const char* package;
    const char* key;
    double v, sent;
  };
  for (const Case& c : {
           // ShadowR at -0.5 gives -2, where a straight line to the -8 at -1 would give -4, so the
           // curve is quadratic: 8 × 0.25. Inputs outside -1 to 1 are clamped before shaping:
           // RugUP at -4 sends -1, and GainY at 3 sends the 16 that belongs to 1.
           Case{"wheels-log", "ShadowR", -0.5, -2},     Case{"wheels-log", "ShadowR", 0.5, 0.5},
           Case{"wheels-log", "HightlightsB", 0.5, 2},  Case{"wheels-log", "HightlightsB", -0.5, -0.5},
           Case{"wheels-log", "ShadowS", -1, -2},       Case{"wheels-log", "HightlightsS", 1, 2},
           Case{"wheels-log", "MidtoneS", 1, 0.5},      Case{"wheels-log", "MidtoneG", -0.7, -0.7},
           Case{"wheels-log", "RugUP", -4, -1},         Case{"wheels-log", "OffsetS", 0.25, 0.25},
           Case{"wheels-primary", "GammaG", -1, 5},     Case{"wheels-primary", "GammaG", 0, 1},
           Case{"wheels-primary", "GammaG", 1, 0.2},    Case{"wheels-primary", "GammaS", -1, 17},
           Case{"wheels-primary", "GainR", 1, 16},      Case{"wheels-primary", "GainR", -1, 0.01},
           Case{"wheels-primary", "GainS", 1, 3},       Case{"wheels-primary", "LiftS", -1, -0.5},
           Case{"wheels-primary", "GainY", 3, 16},      Case{"wheels-primary", "LumaMix", 0.4, 0.4},
           // Infinities are clamped like any other value.
           Case{"wheels-primary", "GainY", kInf, 16},   Case{"wheels-primary", "GainR", -kInf, 0.01},
           Case{"wheels-log", "ShadowR", -kInf, -8},
       }) {
    Effect fx{c.package};
    // The frame sends the start values and take() drops them; without this pair the count of one
    // below would include them.
    fx.frame();
    fx.take();
    fx.event(c.key, c.v);
    Material& m = *fx.fx().scene().entities().back()->get<MeshRenderer>()->material();
    EXPECT_EQ(fx.take().size(), 1u) << c.key;
    EXPECT_NEAR(m.getFloat(c.key).value(), c.sent, 1e-12) << c.package << " " << c.key << " " << c.v;
  }
}

TEST(ColourWheels, StartValuesInTableOrderBeforeTheFirstEvent) {
  Effect fx{"wheels-primary"};
  // No frame runs first, so this event has to bring out the start values itself: 21 of them, then
  // GammaG shaped from -1 to 5 as record 22.
  fx.event("GammaG", -1);
  std::vector<TraceRecord> records = fx.take();
  ASSERT_EQ(records.size(), 22u);
  std::vector<std::pair<std::string, double>> sent;
  for (const TraceRecord& r : records) sent.emplace_back(test::textField(r, "param"), test::numberField(r, "value"));
  EXPECT_EQ(sent.front(), (std::pair<std::string, double>{"Intensity", 0}));
  EXPECT_EQ(sent[6], (std::pair<std::string, double>{"GammaY", 1}));
  EXPECT_EQ(sent[15], (std::pair<std::string, double>{"GainS", 1}));
  EXPECT_EQ(sent[20], (std::pair<std::string, double>{"LumaMix", 0}));
  EXPECT_EQ(sent.back(), (std::pair<std::string, double>{"GammaG", 5}));

  Effect log{"wheels-log"};
  // Here a frame without any event is enough to send the start values.
  log.frame();
  Material& m = log.material("logWheel");
  EXPECT_EQ(log.take().size(), 19u);
  EXPECT_EQ(m.getFloat("RugDown"), 0.333);
  EXPECT_EQ(m.getFloat("RugUP"), 0.555);
  EXPECT_EQ(m.getFloat("HightlightsS"), 0);
}

TEST(ColourWheels, OtherKindsKeysAndUnusableValuesSendNothing) {
  Effect fx{"wheels-log"};
  fx.frame();
  fx.take();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  fx.node("ShadowR", 0.5);
  // In turn: a number given as text, NaN, a missing value, a key of the other package, and a key
  // in the wrong case. NaN is dropped, unlike the infinities, which clamp to an end of the range.
  for (const ValueList& args : {ValueList{"ShadowR", "0.5"}, ValueList{"ShadowR", nan}, ValueList{"ShadowR"},
                                ValueList{"GammaG", 0.5}, ValueList{"shadowr", 0.5}})
    fx.send(event_kind::SetIntensity, args);
  EXPECT_EQ(fx.take().size(), 0u);
}

}  // namespace
}  // namespace fxkit::colour_test
