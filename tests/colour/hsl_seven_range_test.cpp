/*
 * Checks the colour/hsl_seven_range controller, which keeps one shift vector for each of seven
 * ranges. Color_Mode selects a range, and later Hue, Saturation and Brightness events change that
 * range only. Once the effect has started, an event uploads all seven vectors at once; before
 * that, events are stored and reach the material at the first frame or seek.
 */
#include "colour/hsl_seven_range.h"

#include <limits>

#include "colour_fixture.h"

namespace fxkit::colour_test {
namespace {

std::vector<Vec3> uploaded(Material& m) {
  std::vector<Vec3> out;
  // Parameters count from 0 and ranges from 1. A vector that was never written reads as -1, -1,
  // -1, which matches no expected shift.
  for (int n = 0; n < 7; ++n) out.push_back(m.getVec3("hsl_param_" + std::to_string(n)).value_or(Vec3{-1, -1, -1}));
  return out;
}

TEST(SevenRangeHsl, SlidersMapWithTheirRangesLimits) {
  struct Case {
    double mode;
    const char* key;
    double value;
    std::size_t range;  // 1 to 7
    Vec3 shift;
  };
  // The ends of a slider need not mirror each other: saturation of range 1 goes from -100 at 0 to
  // 50 at 1, and hue of range 7 from -0.2 to 0.3.
  for (const Case& c : {
           Case{2, "Hue", 0.25, 2, {-2.5, 0, 0}},
           Case{7, "Hue", 1, 7, {0.3, 0, 0}},
           Case{7, "Hue", 0, 7, {-0.2, 0, 0}},
           Case{1, "Saturation", 0, 1, {0, -100, 0}},
           Case{1, "Saturation", 1, 1, {0, 50, 0}},
           Case{7, "Saturation", 0, 7, {0, -30, 0}},
           Case{4, "Brightness", 0.75, 4, {0, 0, 15}},
           Case{4, "Hue", 0.5, 4, {0, 0, 0}},
           // The mode is rounded down; outside 1 to 7 it falls back to range 1.
           Case{4.7, "Hue", 1, 4, {30, 0, 0}},
           Case{9, "Hue", 1, 1, {15, 0, 0}},
           Case{0.5, "Hue", 1, 1, {15, 0, 0}},
           Case{7.9, "Hue", 1, 7, {0.3, 0, 0}},
           Case{-3, "Hue", 1, 1, {15, 0, 0}},
       }) {
    Effect fx{"hsl-seven-range"};
    fx.frame();
    // The mode has to come first, because a slider applies to the range selected at that moment.
    fx.node("Color_Mode", c.mode);
    fx.node(c.key, c.value);
    std::vector<Vec3> want(7);
    want[c.range - 1] = c.shift;
    EXPECT_EQ(uploaded(fx.material("hsl")), want) << c.mode << " " << c.key << " " << c.value;
  }
}

TEST(SevenRangeHsl, AnInfiniteModeIsOutsideOneToSevenAndSelectsRangeOne) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double mode : {inf, -inf}) {
    Effect fx{"hsl-seven-range"};
    fx.frame();
    // Selects range 3 first, so that an ignored infinite mode would show up as a shift in range 3.
    fx.node("Color_Mode", 3);
    fx.node("Color_Mode", mode);
    fx.node("Hue", 1);
    std::vector<Vec3> want(7);
    want[0] = {15, 0, 0};
    EXPECT_EQ(uploaded(fx.material("hsl")), want) << mode;
  }
}

TEST(SevenRangeHsl, EveryEventUploadsAllSevenAndRangesKeepTheirShifts) {
  Effect fx{"hsl-seven-range"};
  fx.frame();
  EXPECT_EQ(fx.take().size(), 0u);  // the start step itself sends nothing
  // No mode has been sent yet, so this goes to range 1, the initial selection.
  fx.node("Hue", 1);
  fx.node("Color_Mode", 3);
  fx.node("Hue", 0);
  fx.node("Color_Mode", 1);
  fx.take();
  // An unknown key changes nothing but still triggers the full upload.
  fx.node("SomethingElse", 0.3);
  std::vector<std::string> names = fx.takeNames();
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names.front(), "hsl.hsl_param_0");
  EXPECT_EQ(names.back(), "hsl.hsl_param_6");
  std::vector<Vec3> want(7);
  want[0] = {15, 0, 0};
  want[2] = {-20, 0, 0};
  EXPECT_EQ(uploaded(fx.material("hsl")), want);
}

TEST(SevenRangeHsl, ValueIsArgumentTwoWhateverTheKind) {
  Effect fx{"hsl-seven-range"};
  fx.frame();
  // Argument 1 is not read: its 0.0 would have moved the hue to the negative end instead of 15.
  fx.send(event_kind::SetIntensity, {"Hue", 0.0, 1.0});
  EXPECT_EQ(uploaded(fx.material("hsl"))[0], (Vec3{15, 0, 0}));
  fx.take();
  // Value at argument 1 only, or unusable: nothing is stored, the upload still happens.
  for (const ValueList& args : {ValueList{"Hue", 0.0}, ValueList{"Hue", 0.0, "1"},
                                ValueList{"Hue", 0.0, std::numeric_limits<double>::quiet_NaN()},
                                ValueList{"Color_Mode", 0.0, Value()}}) {
    fx.send(event_kind::NodeUpdate, args);
    EXPECT_EQ(fx.take().size(), 7u);
  }
  fx.node("Hue", 0.5);
  EXPECT_EQ(uploaded(fx.material("hsl"))[0], Vec3{});  // still range 1 after the bad mode
}

TEST(SevenRangeHsl, EventsBeforeTheFirstFrameReachTheMaterialAtIt) {
  Effect fx{"hsl-seven-range"};
  fx.node("Color_Mode", 2);
  fx.node("Brightness", 1);
  EXPECT_EQ(fx.take().size(), 0u);
  fx.fx().seek(0);  // a seek starts it as well as a frame
  std::vector<Vec3> want(7);
  want[1] = {0, 0, 30};
  EXPECT_EQ(uploaded(fx.material("hsl")), want);
  // Two stored events lead to a single upload of seven vectors, not to one upload each.
  EXPECT_EQ(fx.take().size(), 7u);
  fx.frame();
  EXPECT_EQ(fx.take().size(), 0u);
}

}  // namespace
}  // namespace fxkit::colour_test
