#include "deformation/liquify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Liq : LegacyFixture {
  Liq() { feature = declare<LiquefyFeature>(FeatureKind::Liquefy, "ManualLiquefy/"); }
  HandlerResult drag(int code, Value x, Value y) {
    return send(c, Handler::ManipulateEvent, {Value(code), std::move(x), std::move(y)});
  }
  std::optional<double> radiusWritten() const {
    return feature->intensity("MANUAL_LIQUEFY_RADIUS");
  }
  const std::deque<LiquefyFeature::Segment>& segments() const { return feature->segments(); }
  Liquify c;
  LiquefyFeature* feature;
};

void expectPoint(FeaturePoint got, double x, double y) {
  EXPECT_NEAR(got.x, x, 1e-12);
  EXPECT_NEAR(got.y, y, 1e-12);
}

TEST(Liquify, RadiusFollowsTheSliderAndTheZoomScale) {
  struct Case {
    double slider, zoom, radius;
  };
  for (Case k : {Case{0.5, 1, 400}, Case{0.5, 2, 200}, Case{0, 1, 100}, Case{1, 1, 700}}) {
    Liq l;
    l.node(l.c, "internal_manual_liquefy_scale", k.zoom);
    l.node(l.c, "internal_manual_liquefy_radius", k.slider);
    EXPECT_DOUBLE_EQ(*l.radiusWritten(), k.radius) << k.slider << " " << k.zoom;
    EXPECT_DOUBLE_EQ(l.c.radius(), k.radius);
  }
}

TEST(Liquify, SlidersMapOntoTheirIntensities) {
  struct Case {
    const char* tag;
    double value;
    const char* key;
    double want;
  };
  for (Case k :
       {Case{"internal_manual_liquefy_hardness", 0, "MANUAL_LIQUEFY_HARDNESS", 0.5 / 0.9},
        Case{"internal_manual_liquefy_hardness", 0.5, "MANUAL_LIQUEFY_HARDNESS", 0.5 / 0.65},
        Case{"internal_manual_liquefy_hardness", 1, "MANUAL_LIQUEFY_HARDNESS", 1.25},
        Case{"internal_manual_liquefy_intensity", 1, "MANUAL_LIQUEFY_INTENSITY", 0.5},
        Case{"internal_manual_liquefy_speed", 0.3, "MANUAL_LIQUEFY_SPEED", 0.3},
        Case{"internal_manual_liquefy_type", 2, "MANUAL_LIQUEFY_TYPE", 2}}) {
    Liq l;
    EXPECT_EQ(l.node(l.c, k.tag, k.value), true);
    ASSERT_EQ(l.calls().size(), 1u) << k.tag;
    EXPECT_NEAR(*l.feature->intensity(k.key), k.want, 1e-12) << k.tag << " " << k.value;
  }
  // A hardness of 1.8 would divide by zero, one above it by less: nothing is sent, and the
  // warning says which.
  for (auto [slider, message] :
       {std::pair{1.8, "hardness 1.8 divides by zero; not sent"},
        std::pair{1.9, "hardness 1.9 gives a negative value; not sent"},
        std::pair{1e308, "hardness 1e+308 gives a negative value; not sent"}}) {
    Liq l;
    l.node(l.c, "internal_manual_liquefy_hardness", slider);
    EXPECT_TRUE(l.calls().empty()) << slider;
    ASSERT_EQ(l.logs.records.size(), 1u);
    EXPECT_EQ(l.logs.records[0].message, message);
  }
}

TEST(Liquify, AShortMoveIsOneSegmentFromBeginToEnd) {
  Liq l;
  l.effect(l.c);  // 720 × 1280, radius 400
  l.drag(0, 0.1, 0.5);
  EXPECT_EQ(l.drag(4, 0.2, 0.5), true);
  ASSERT_EQ(l.segments().size(), 1u);
  EXPECT_EQ(l.segments()[0].from, (FeaturePoint{0.1, 0.5}));
  EXPECT_EQ(l.segments()[0].to, (FeaturePoint{0.2, 0.5}));
}

TEST(Liquify, ALongMoveSplitsIntoWholeRadiusStepsAndDropsTheRest) {
  Liq l;
  l.effect(l.c);
  l.node(l.c, "internal_manual_liquefy_radius", 0);  // 100 px
  l.drag(0, 0, 0.5);
  l.drag(4, 0.35, 0.5);  // 252 px
  ASSERT_EQ(l.segments().size(), 2u);
  expectPoint(l.segments()[0].from, 0, 0.5);
  expectPoint(l.segments()[0].to, 100.0 / 720, 0.5);
  expectPoint(l.segments()[1].from, 100.0 / 720, 0.5);
  expectPoint(l.segments()[1].to, 200.0 / 720, 0.5);
  // The next move starts from where the last one asked to go, not where it was sent to.
  l.drag(4, 0.4, 0.5);
  ASSERT_EQ(l.segments().size(), 3u);
  expectPoint(l.segments()[2].from, 0.35, 0.5);
  expectPoint(l.segments()[2].to, 0.4, 0.5);
  // Diagonal: 3-4-5 in pixels, 500 px at radius 100 is five steps ending on the point.
  l.drag(0, 0, 0);
  l.drag(4, 300.0 / 720, 400.0 / 1280);
  ASSERT_EQ(l.segments().size(), 8u);
  expectPoint(l.segments()[3].to, 60.0 / 720, 80.0 / 1280);
  expectPoint(l.segments()[7].to, 300.0 / 720, 400.0 / 1280);
}

TEST(Liquify, GesturesThatSendNothing) {
  Liq l;
  l.effect(l.c);
  l.drag(0, 0.3, 0.3);
  l.drag(4, 0.3, 0.3);                 // begin and move to one point
  l.drag(4, 0.3 + 0.0005 / 720, 0.3);  // shorter than 0.001 px
  l.drag(1, 0.3, 0.3);                 // the end clears the last position
  l.drag(4, 0.6, 0.3);                 // a move without a begin only sets it
  EXPECT_TRUE(l.segments().empty());
  l.drag(4, 0.7, 0.3);
  ASSERT_EQ(l.segments().size(), 1u);
  expectPoint(l.segments()[0].from, 0.6, 0.3);
}

TEST(Liquify, BadGestureArgumentsAreIgnored) {
  Liq l;
  l.effect(l.c);
  l.drag(0, 0.1, 0.5);
  l.drag(4, kNaN, 0.5);
  l.drag(0, 0.5, std::numeric_limits<double>::infinity());
  l.drag(4, "0.3", 0.5);
  l.send(l.c, Handler::ManipulateEvent, {Value("4"), Value(0.3), Value(0.5)});
  l.send(l.c, Handler::ManipulateEvent, {Value(4)});
  EXPECT_TRUE(l.segments().empty());
  EXPECT_EQ(l.logs.records.size(), 4u);  // one per point that is not finite or not a number
  l.drag(4, 0.2, 0.5);                   // the begin at 0.1 still holds
  ASSERT_EQ(l.segments().size(), 1u);
  expectPoint(l.segments()[0].from, 0.1, 0.5);
}

TEST(Liquify, AFarOffPointIsCutAtTheSegmentLimit) {
  Liq l;
  l.effect(l.c);
  l.node(l.c, "internal_manual_liquefy_radius", 0);
  l.drag(0, 0, 0);
  l.drag(4, 1e6, 0);
  EXPECT_EQ(l.segments().size(), static_cast<std::size_t>(Liquify::kMaxSegmentsPerMove));
  EXPECT_TRUE(l.logs.contains("move cut at 10000 segments"));
  l.drag(4, 0, 0);  // and back: the feature keeps the latest segments only, not both moves
  EXPECT_EQ(l.segments().size(), LiquefyFeature::kKeptSegments);
  EXPECT_GT(l.segments().front().from.x, 1);
  EXPECT_LT(l.segments().back().to.x, l.segments().front().from.x);  // the move back
}

// A finite point so far off that the move's length overflows a double is cut like any far
// move: the first 10000 steps along its direction, with the same warning.
TEST(Liquify, AMoveWhoseLengthOverflowsIsCutToo) {
  Liq l;
  l.effect(l.c);
  l.node(l.c, "internal_manual_liquefy_radius", 0);
  l.drag(0, 0.5, 0.5);
  l.clear();
  l.drag(4, 1e307, -1e307);
  ASSERT_EQ(l.segments().size(), static_cast<std::size_t>(Liquify::kMaxSegmentsPerMove));
  EXPECT_TRUE(l.logs.contains("move cut at 10000 segments"));
  const auto& last = l.segments().back().to;
  // 10000 steps of 100 pixels towards (+720, -1280) per unit: down and right, finite.
  EXPECT_GT(last.x, 0.5);
  EXPECT_LT(last.y, 0.5);
  EXPECT_NEAR(std::hypot((last.x - 0.5) * 720, (last.y - 0.5) * 1280), 1e6, 1e-3);
  // From there the next move starts beyond the pixel range: refused with a warning.
  l.clear();
  l.drag(4, 0.5, 0.5);
  EXPECT_EQ(l.segments().size(), static_cast<std::size_t>(Liquify::kMaxSegmentsPerMove));
  EXPECT_TRUE(l.logs.contains("move starts beyond a double's range of pixels; not sent"));
}

TEST(Liquify, UpdatesWhileDisabledAreDroppedNotReplayed) {
  Liq l;
  l.effect(l.c);
  l.node(l.c, "internal_manual_liquefy_enable", 0.2);
  EXPECT_FALSE(l.c.actionsEnabled());
  l.node(l.c, "internal_manual_liquefy_radius", 1.0);
  l.drag(0, 0.1, 0.5);
  l.drag(4, 0.2, 0.5);
  l.node(l.c, "internal_manual_liquefy_enable", 0.8);
  EXPECT_TRUE(l.c.actionsEnabled());
  EXPECT_FALSE(l.radiusWritten());
  EXPECT_DOUBLE_EQ(l.c.radius(), 400);
  EXPECT_TRUE(l.segments().empty());
  EXPECT_TRUE(l.calls().empty());
}

TEST(Liquify, AZoomThatIsNotAboveZeroKeepsTheLastValidRadius) {
  for (double zoom : {0.0, -2.0, kNaN, std::numeric_limits<double>::infinity()}) {
    Liq l;
    l.node(l.c, "internal_manual_liquefy_scale", 2);
    l.clear();
    l.node(l.c, "internal_manual_liquefy_scale", zoom);
    EXPECT_TRUE(l.calls().empty()) << zoom;
    ASSERT_EQ(l.logs.records.size(), 1u);
    EXPECT_EQ(l.logs.records[0].legacyLevel, legacy_level::Warning);
    EXPECT_EQ(l.logs.records[0].message,
              "zoom scale is not a number above 0; the radius stays as it was");
    l.node(l.c, "internal_manual_liquefy_radius", 1);
    EXPECT_DOUBLE_EQ(*l.radiusWritten(), 350) << "the zoom stays 2";
  }
  // A radius slider or zoom that gives no positive finite radius is refused the same way,
  // naming what it refuses.
  for (auto [tag, value, message] :
       {std::tuple{"internal_manual_liquefy_radius", -0.5,
                   "radius is not a number above 0; it stays as it was"},
        std::tuple{"internal_manual_liquefy_radius", 1e306,
                   "radius is infinite; it stays as it was"},
        std::tuple{"internal_manual_liquefy_scale", 1e-310,
                   "radius is infinite; it stays as it was"}}) {
    Liq l;
    l.node(l.c, tag, value);
    EXPECT_TRUE(l.calls().empty()) << value;
    EXPECT_DOUBLE_EQ(l.c.radius(), 400);
    EXPECT_TRUE(l.logs.contains(message)) << value;
  }
}

TEST(Liquify, ImageSizeComesFromEffectEventsAndAZeroSizeIsKept) {
  Liq l;
  l.scene.setInputSize(1000, 1000);
  l.effect(l.c);
  l.scene.setInputSize(0, 0);
  l.effect(l.c);
  l.drag(0, 0, 0);
  l.drag(4, 0.5, 0);  // 500 px at radius 400: one step
  ASSERT_EQ(l.segments().size(), 1u);
  expectPoint(l.segments()[0].to, 0.4, 0);
}

TEST(Liquify, MissingFeatureAndTimer) {
  LegacyFixture f;
  Liquify c;
  EXPECT_EQ(f.effect(c), true);
  EXPECT_TRUE(f.runtime->hasTimer(Liquify::kTimerId));
  EXPECT_EQ(f.send(c, Handler::TimerEvent, {Value(Liquify::kTimerId), Value(10)}), false);
  f.send(c, Handler::TouchEvent, {Value(0), Value(0.5), Value(0.5)});
  f.node(c, "internal_manual_liquefy_radius", 0.2);
  ASSERT_EQ(f.logs.records.size(), 2u);
  EXPECT_EQ(f.logs.records[1].message, "ManualLiquefy/ feature is missing");
  f.send(c, Handler::ManipulateEvent, {Value(0), Value(0.1), Value(0.5)});
  f.send(c, Handler::ManipulateEvent, {Value(4), Value(0.2), Value(0.5)});
  // Declared later, the feature is fetched at the next move and kept; the move without it
  // left the last position where the begin put it.
  auto* lq = f.declare<LiquefyFeature>(FeatureKind::Liquefy, "ManualLiquefy/");
  f.send(c, Handler::ManipulateEvent, {Value(4), Value(0.3), Value(0.5)});
  f.send(c, Handler::ManipulateEvent, {Value(4), Value(0.4), Value(0.5)});
  ASSERT_EQ(lq->segments().size(), 2u);
  expectPoint(lq->segments()[0].from, 0.1, 0.5);
  expectPoint(lq->segments()[1].from, 0.3, 0.5);
  EXPECT_EQ(f.send(c, Handler::TimerEvent, {Value(Liquify::kTimerId), Value(20)}), true);
  EXPECT_EQ(f.send(c, Handler::TimerEvent, {Value(3214349), Value(20)}), std::nullopt);
  EXPECT_EQ(f.send(c, Handler::TouchEvent, {Value(0), Value(0.5), Value(0.5)}), true);
}

}  // namespace
}  // namespace fxkit
