/*
 * Drives sample packages with slider events, frames and seeks, then reads back the material values
 * that should follow. Each test loads its own effect, so no state passes between tests. Where an
 * event must be ignored, the material's write count is compared before and after, which also
 * catches a write that repeats the old value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/event.h"
#include "support/effect_fixture.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

TEST(SliderBridge, BrightnessCurve) {
  Effect e(samplePackage("brightness-v2"));
  struct Case {
    double v, light;
  };
  // At 0.7 the upper piece of the curve already applies: the lower line, 0.3 × v, would give 0.21
  // and not 0.21001.
  for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{0.7, 0.21001}, Case{1, 0.4}, Case{0.5, 0.15}}) {
    e.fx->sendEvent(setIntensity("intensity", c.v));
    EXPECT_NEAR(*e.material("light").getFloat("light"), c.light, 1e-12) << c.v;
  }
}

TEST(SliderBridge, SaturationRange) {
  Effect e(samplePackage("saturation"));
  // The slider range -1 to 1 maps linearly to 0 to 100, as 50 × (v + 1), so the neutral slider
  // gives 50.
  for (auto [v, sat] : {std::pair{-1.0, 0.0}, {0.0, 50.0}, {1.0, 100.0}}) {
    e.fx->sendEvent(setIntensity("intensity", v));
    EXPECT_DOUBLE_EQ(*e.material("saturation").getFloat("sat"), sat);
  }
}

TEST(SliderBridge, KindTestedMembersIgnoreNodeUpdates) {
  Effect e(samplePackage("saturation"));
  // The count is taken after loading, so writes made while the effect was set up do not matter.
  const auto before = e.material("saturation").writeCount();
  e.fx->sendEvent(nodeUpdate("intensity", 0.2));
  EXPECT_EQ(e.material("saturation").writeCount(), before);
}

TEST(SliderBridge, FilterBlendReadsArgumentTwoOfAnyKind) {
  Effect e(samplePackage("filter-blend"));
  Material& m = e.material("filterBlend");
  const auto before = m.writeCount();
  e.fx->sendEvent(setIntensity("Internal_Filter", 0.5));  // no argument 2
  EXPECT_EQ(m.writeCount(), before);
  e.fx->sendEvent(nodeUpdate("Internal_Filter", 0.3));
  EXPECT_DOUBLE_EQ(*m.getFloat("uniAlpha"), 0.3);
  // Arguments 1 and 2 differ here, so 0.8 shows that the value came from argument 2 and not from
  // the usual slider position.
  e.fx->sendEvent({event_kind::SetIntensity, {Value("Internal_Filter"), Value(0.0), Value(0.8)}});
  EXPECT_DOUBLE_EQ(*m.getFloat("uniAlpha"), 0.8);
}

TEST(SliderBridge, UnusableArgumentsChangeNothing) {
  Effect e(samplePackage("brightness-v2"));
  Material& m = e.material("light");
  const auto before = m.writeCount();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In order: no arguments, a number as the tag, no value, a text value, NaN, a tag one letter
  // short, and a list as the value. A single count check after the loop covers them together, so a
  // failure does not tell which event wrote.
  for (const Event& ev : {Event{event_kind::SetIntensity, {}},
                          Event{event_kind::SetIntensity, {Value(3.0), Value(0.5)}},
                          Event{event_kind::SetIntensity, {Value("intensity")}},
                          Event{event_kind::SetIntensity, {Value("intensity"), Value("0.5")}},
                          Event{event_kind::SetIntensity, {Value("intensity"), Value(nan)}},
                          Event{event_kind::SetIntensity, {Value("intensit"), Value(0.5)}},
                          Event{event_kind::SetIntensity, {Value("intensity"), Value(ValueList{1.0})}}})
    e.fx->sendEvent(ev);
  EXPECT_EQ(m.writeCount(), before);
}

TEST(SliderBridge, EmptyMembersDoNothing) {
  Effect e(samplePackage("darkening-mask"));
  // The darkening mask's bridge is empty; its seek holder writes "uniAlpha" for any kind.
  e.fx->sendEvent(nodeUpdate("intensity", 0.9));  // argument 1 is absent: nothing
  Material& m = e.material("darkeningMask");
  const auto before = m.writeCount();
  e.fx->sendEvent({event_kind::NodeUpdate, {Value("intensity"), Value(0.25)}});
  EXPECT_DOUBLE_EQ(*m.getFloat("uniAlpha"), 0.25);
  // One write, not two: the seek holder alone reacts to the event.
  EXPECT_EQ(m.writeCount(), before + 1);
}

TEST(SeekClock, CountsFrameTimeIntoITime) {
  Effect e(samplePackage("splendor"));
  std::vector<double> times;
  for (int i = 0; i < 3; ++i) {
    e.fx->frame(0.02);
    times.push_back(*e.material("brilliance").getFloat("iTime"));
  }
  ASSERT_EQ(times.size(), 3u);
  // A tolerance is needed because 0.02 has no exact binary form and the sum gathers rounding.
  EXPECT_NEAR(times[0], 0.02, 1e-15);
  EXPECT_NEAR(times[1], 0.04, 1e-15);
  EXPECT_NEAR(times[2], 0.06, 1e-15);
  // The controller's own field must agree with the uniform it feeds.
  EXPECT_NEAR(*controllerOf(e.scene().find("SeekModeScript"))->getField("curTime").asNumber(), 0.06, 1e-15);
}

TEST(SeekClock, HostSeekWritesTheTimeAndSplendorBridgeWritesIns) {
  Effect e(samplePackage("splendor"));
  e.fx->seek(1.25);
  // The time appears without a frame in between, so the seek itself writes it.
  EXPECT_DOUBLE_EQ(*e.material("brilliance").getFloat("iTime"), 1.25);
  e.fx->sendEvent(nodeUpdate("brilliance", 0.6));
  EXPECT_DOUBLE_EQ(*e.material("brilliance").getFloat("ins"), 0.6);
}

}  // namespace
}  // namespace fxkit
