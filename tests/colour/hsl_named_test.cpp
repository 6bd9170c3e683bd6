/*
 * Checks the colour/hsl_named controller from its helper functions up to whole frames. A key such
 * as 01#ad8a86_H is split at the underscore, its colour name is parsed into a slot and an RGB
 * value, and the hue of that colour gives a range of four angles. Events only change stored shifts
 * and picked colours; the next frame uploads the complete state as eight vectors and two lists of
 * ten. The tests therefore compare whole Uploaded snapshots taken after a frame, which also shows
 * when an event touched a slot it should not have.
 */
#include "colour/hsl_named.h"

#include <cmath>
#include <limits>

#include "colour_fixture.h"

namespace fxkit::colour_test {
namespace {

TEST(HslPickedColour, HueRangeOfAPickedColour) {
  struct Case {
    const char* name;
    Vec4 range;
    double tol;
  };
  // The four angles run upwards around the hue circle and may pass 360: pure red goes 330, 351,
  // then 9, 30. Colours without a hue get all zeros.
  for (const Case& c : {
           Case{"00#ff0000", {330, 351, 9, 30}, 1e-9},
           Case{"01#ad8a86", {333.42, 356.33, 15.15, 36.15}, 0.005},
           Case{"02#00ff00", {63.4375, 103.03125, 134.88, 169.6}, 1e-9},  // between rows on both tables
           Case{"03#808080", {0, 0, 0, 0}, 0},                             // grey has no hue
           Case{"04#000000", {0, 0, 0, 0}, 0},                             // a slot never picked
       }) {
    auto picked = parseColorName(c.name);
    ASSERT_TRUE(picked) << c.name;
    expectNear(getHueRange(picked->rgb), c.range, c.tol, c.name);
  }
}

TEST(HslPickedColour, Rgb2HslTakesTheHueFromTheFirstLargestChannel) {
  struct Case {
    Vec3 rgb;
    Hsl hsl;
  };
  // First row: the largest channel is 173 and the smallest 134, a difference of 39, so the hue is
  // 60 * (138 - 134) / 39, about 6.15. Lightness is (173 + 134) / 510, and as that is above one
  // half, saturation is 39 / (510 - 307).
  for (const Case& c : {
           Case{{173 / 255.0, 138 / 255.0, 134 / 255.0}, {60 * 4 / 39.0, 39 / 203.0, 307 / 510.0}},
           Case{{1, 0, 0.5}, {330, 1, 0.5}},  // red largest, green below blue: wraps by 360
           Case{{0, 1, 1}, {180, 1, 0.5}},    // green and blue tie: green wins
           Case{{0.2, 0.4, 0.9}, {1560 / 7.0, 7 / 9.0, 0.55}},
           Case{{0.5, 0.5, 0.5}, {0, 0, 0.5}},
       }) {
    Hsl h = rgb2hsl(c.rgb);
    EXPECT_NEAR(h.h, c.hsl.h, 1e-9);
    EXPECT_NEAR(h.s, c.hsl.s, 1e-9);
    EXPECT_NEAR(h.l, c.hsl.l, 1e-9);
  }
}

TEST(HslPickedColour, LookupWrapsTheHueAndFallsBackTo20) {
  constexpr HueKeyPoint table[] = {{0, 30}, {180, 60}, {360, 30}};
  // Halfway between the rows at 0 and 180: 30 + (60 - 30) * 90 / 180 = 45.
  EXPECT_DOUBLE_EQ(linearInterpolate(table, 90), 45);
  EXPECT_DOUBLE_EQ(linearInterpolate(table, -90), 45);   // 270
  EXPECT_DOUBLE_EQ(linearInterpolate(table, 450), 45);   // 90
  EXPECT_DOUBLE_EQ(linearInterpolate(table, 360), 30);   // 0
  // This table ends at 100, so a hue of 200 lies in no interval and gets the fallback. NaN gets it
  // too.
  constexpr HueKeyPoint partial[] = {{0, 30}, {100, 50}};
  EXPECT_DOUBLE_EQ(linearInterpolate(partial, 200), 20);
  EXPECT_DOUBLE_EQ(linearInterpolate(partial, std::numeric_limits<double>::quiet_NaN()), 20);
}

TEST(HslPickedColour, NamesThatAreNotTwoHexDigitsHashSixHexDigitsOrPassTheTenthSlot) {
  auto ok = parseColorName("09#FfA0b1");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->slot, 9u);
  EXPECT_EQ(ok->rgb, (Vec3{1, 160 / 255.0, 177 / 255.0}));
  // 0a and 10 are both refused, which keeps the slot usable as an index into the lists of ten.
  // Signs, spaces, a missing digit and an extra digit fail as well.
  for (const char* bad : {"0a#ff0000", "10#ff0000", "ff#ff0000", "0g#ff0000", "01#ff00g0", "01#ff000",
                          "01#ff00000", "01#", "", "01-ff0000", "-1#ff0000", " 1#ff0000"})
    EXPECT_FALSE(parseColorName(bad)) << bad;
}

TEST(HslPickedColour, KeyIsCutAtTheFirstUnderscore) {
  auto k = splitColorString("01#ad8a86_H_x");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->colour, "01#ad8a86");
  // The rest keeps its own underscore, so a key with a longer tail does not pass for a plain H
  // slider.
  EXPECT_EQ(k->slider, "H_x");
  EXPECT_FALSE(splitColorString("HSLRed"));
  // An empty colour part still splits; refusing it is left to the steps that look the colour up.
  EXPECT_EQ(splitColorString("_S")->colour, "");
}

// The three uploads of a frame, for comparing whole states.
struct Uploaded {
  std::vector<Vec3> named;
  std::vector<Vec4> ranges;
  std::vector<Vec3> picked;
  // Compares exactly, so two snapshots are equal only if no stored number moved at all.
  friend bool operator==(const Uploaded&, const Uploaded&) = default;
};

// Starts a fresh sample effect for each test. fx must be declared before m, because m refers to a
// material that fx owns and members are initialised in declaration order.
class NamedColourHslTest : public ::testing::Test {
 protected:
  Effect fx{"hsl-named"};
  Material& m = fx.material("hsl");

  // Runs one frame and reads back what the material then holds. The eight named vectors are
  // numbered from 1, and value() throws if one was never written, so a missing upload fails the
  // test.
  Uploaded frame() {
    fx.frame();
    Uploaded u;
    for (int i = 1; i <= 8; ++i) u.named.push_back(m.getVec3("u_defaultParam_" + std::to_string(i)).value());
    u.ranges = listParam<Vec4>(m, "u_userColorHueRange");
    u.picked = listParam<Vec3>(m, "u_userParam");
    return u;
  }
};

TEST_F(NamedColourHslTest, EveryFrameUploadsEightVectorsAndTwoListsOfTen) {
  Uploaded u = frame();
  EXPECT_EQ(u.named, std::vector<Vec3>(8));
  EXPECT_EQ(u.ranges, std::vector<Vec4>(10));
  EXPECT_EQ(u.picked, std::vector<Vec3>(10));
  std::vector<std::string> order = fx.takeNames();
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order.front(), "hsl.u_defaultParam_1");
  EXPECT_EQ(order[7], "hsl.u_defaultParam_8");
  EXPECT_EQ(order[8], "hsl.u_userColorHueRange");
  EXPECT_EQ(order[9], "hsl.u_userParam");
  // takeNames() has already emptied the capture, so only writes made outside a frame could show
  // here.
  EXPECT_EQ(fx.take().size(), 0u);
  frame();
  EXPECT_EQ(fx.take().size(), 10u);
}

TEST_F(NamedColourHslTest, SlidersMapOntoTheShiftOfTheirColour) {
  struct Case {
    const char* key;
    double value;
    bool pickedSlot;  // else a named colour
    std::size_t index;
    Vec3 shift;
  };
  // The middle of a slider, 0.5, is no shift. Named colours span 100 either way, so 0.75 gives
  // (0.75 - 0.5) * 200 = 50. Picked slots span 30 for hue, 100 for saturation and 37 for
  // lightness.
  for (const Case& c : {
           Case{"HSLGreen_S", 1, false, 3, {0, 100, 0}},
           Case{"HSLGreen_S", 0.5, false, 3, {0, 0, 0}},
           Case{"HSLRed_H", 0, false, 0, {-100, 0, 0}},
           Case{"HSLMagenta_L", 0.75, false, 7, {0, 0, 50}},
           Case{"01#ad8a86_H", 1, true, 1, {30, 0, 0}},
           Case{"01#ad8a86_L", 0, true, 1, {0, 0, -37}},
           Case{"09#123456_S", 0, true, 9, {0, -100, 0}},
       }) {
    Effect one{"hsl-named"};
    one.event(c.key, c.value);
    one.frame();
    Material& mat = one.material("hsl");
    Vec3 got = c.pickedSlot ? listParam<Vec3>(mat, "u_userParam").at(c.index)
                            : mat.getVec3("u_defaultParam_" + std::to_string(c.index + 1)).value();
    EXPECT_EQ(got, c.shift) << c.key << " " << c.value;
  }
}

TEST_F(NamedColourHslTest, EventsOnlyStoreTheNextFrameUploads) {
  const auto before = m.writeCount();
  fx.event("HSLGreen_S", 1);
  fx.event("00#ff0000_H", 1);
  EXPECT_EQ(m.writeCount(), before);
  Uploaded u = frame();
  EXPECT_EQ(u.named[3], (Vec3{0, 100, 0}));
  expectNear(u.ranges[0], {330, 351, 9, 30}, 1e-9, "pure red");
}

TEST_F(NamedColourHslTest, PickedColourIsStoredWhateverTheSlider) {
  fx.event("02#00ff00_S", 0.5);  // a neutral value still picks the colour
  Uploaded u = frame();
  expectNear(u.ranges[2], {63.4375, 103.03125, 134.88, 169.6}, 1e-9, "green");
  // The slot number identifies the entry, not the colour, so red takes over slot 2 from green.
  fx.event("02#ff0000_L", 1);  // a later event for the slot replaces the colour, keeps the other shifts
  u = frame();
  expectNear(u.ranges[2], {330, 351, 9, 30}, 1e-9, "red");
  EXPECT_EQ(u.picked[2], (Vec3{0, 0, 37}));
}

TEST_F(NamedColourHslTest, ResetZeroesShiftsAndKeepsPickedColours) {
  fx.event("HSLBlue_H", 1);
  fx.event("01#ad8a86_S", 1);
  // Grey has no hue, so its range stays zero while its lightness shift is stored like that of
  // other picked colours.
  fx.event("03#808080_L", 1);  // grey: moved, still no range
  Uploaded moved = frame();
  EXPECT_EQ(moved.ranges[3], Vec4{});
  EXPECT_EQ(moved.picked[3], (Vec3{0, 0, 37}));

  fx.send(event_kind::SetIntensity, {"reset_params", 0.5});
  // A reset needs the value 1 and no further argument; neither of these two events changes the
  // state.
  fx.send(event_kind::SetIntensity, {"reset_params", 1, 0});
  EXPECT_EQ(frame(), moved);

  fx.event("reset_params", 1);
  Uploaded reset = frame();
  EXPECT_EQ(reset.named, std::vector<Vec3>(8));
  EXPECT_EQ(reset.picked, std::vector<Vec3>(10));
  EXPECT_EQ(reset.ranges, moved.ranges);
  // Makes sure the comparison above was not between two lists of zeros.
  EXPECT_NE(reset.ranges[1], Vec4{});
}

TEST_F(NamedColourHslTest, UnusableEventsLeaveEverySlotAsItWas) {
  fx.event("00#ff0000_S", 1);
  fx.event("HSLRed_H", 1);
  const Uploaded before = frame();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The numeric values are 0, which would move a shift to its negative end, and the slot 00 keys
  // carry green instead of red. An event taken by mistake would therefore differ from the state
  // set up above.
  const ValueList bad[] = {
      {"HSLRed", 0.0},         {"HSLRed_Hue", 0.0},     {"HSLRed_h", 0.0},    {"HSLPink_H", 0.0},
      {"0a#00ff00_H", 0.0},    {"00#00ff0g_H", 0.0},    {"00#00ff0_H", 0.0},  {"00x00ff00_H", 0.0},
      {"HSLRed_H", "0"},       {"HSLRed_H", nan},       {"00#00ff00_H", Value()},
      {"HSLRed_H"},            {Value(3.0), 0.0},       {"00#00ff00_S", ValueList{0.0}},
  };
  for (const ValueList& args : bad) fx.send(event_kind::SetIntensity, args);
  EXPECT_EQ(frame(), before);
}

TEST_F(NamedColourHslTest, TheEventKindIsNotLookedAt) {
  // The value sits at argument 1, as in a SetIntensity event; only the kind differs.
  fx.send(event_kind::NodeUpdate, {"HSLYellow_S", 1.0});
  EXPECT_EQ(frame().named[2], (Vec3{0, 100, 0}));
}

}  // namespace
}  // namespace fxkit::colour_test
