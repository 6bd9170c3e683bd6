/*
 * Drives ManualReshape with slider and effect events and reads back the intensity calls recorded
 * for its feature. A slider event writes its own intensity at once, while the three limits are
 * written by effect events. Calls pile up until clear(), so the counts depend on a new fixture or
 * a clear before each check.
 */
#include "deformation/manual_reshape.h"

#include <gtest/gtest.h>

#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

// Declares the feature before any event is sent; the missing-feature test uses the plain fixture
// instead.
struct Manual : LegacyFixture {
  Manual() { feature = declare(FeatureKind::Reshape, "ManualReshape/"); }
  ManualReshape c;
  Feature* feature;
};

TEST(ManualReshape, FiveSliderPositionsGiveSignedIntensities) {
  struct Row {
    const char* tag;
    const char* key;
    double want[5];
  };
  const double positions[5] = {0, 0.25, 0.5, 0.75, 1};
  // The middle position 0.5 means no change, yet it still writes a 0. Slim is (position - 0.5) ×
  // 0.35, so 0.25 gives -0.0875. Expand has a different slope on each side: 0.25 below the middle
  // and 0.4 above it.
  for (const Row& r : {
           Row{"ManualReshape_Slim",
               "MANUAL_RESHAPE_INTENSITY_SLIM",
               {-0.175, -0.0875, 0, 0.0875, 0.175}},
           Row{"ManualReshape_Expand",
               "MANUAL_RESHAPE_INTENSITY_EXPAND",
               {-0.125, -0.0625, 0, 0.1, 0.2}},
           Row{"ManualReshape_Stretch",
               "MANUAL_RESHAPE_INTENSITY_STRETCH",
               {-0.5, -0.25, 0, 0.25, 0.5}},
       }) {
    for (int i = 0; i < 5; ++i) {
      Manual m;
      m.node(m.c, r.tag, positions[i]);
      const auto calls = m.calls();
      ASSERT_EQ(calls.size(), 1u) << r.tag;
      EXPECT_EQ(LegacyFixture::text(calls[0], "key"), r.key);
      EXPECT_NEAR(LegacyFixture::number(calls[0], "value"), r.want[i], 1e-12)
          << r.tag << " at " << positions[i];
    }
  }
}

TEST(ManualReshape, LimitsComeOnlyWithEffectEventsWhileSlidersApplyAtOnce) {
  Manual m;
  m.node(m.c, "ManualReshape_Slim", 1);
  EXPECT_EQ(m.calls().size(), 1u);
  EXPECT_FALSE(m.feature->intensity("MANUAL_RESHAPE_SLIM_MAX_OFFSET"));
  m.node(m.c, "Other", 1);
  EXPECT_EQ(m.calls().size(), 1u);
  // The second round shows that the limits are written again on every effect event, in the same
  // order, not just on the first.
  for (int round = 0; round < 2; ++round) {
    m.clear();
    EXPECT_EQ(m.effect(m.c), true);
    const auto calls = m.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(LegacyFixture::text(calls[0], "key"), "MANUAL_RESHAPE_SLIM_MAX_OFFSET");
    EXPECT_NEAR(LegacyFixture::number(calls[0], "value"), 0.6, 1e-12);
    EXPECT_EQ(LegacyFixture::text(calls[1], "key"), "MANUAL_RESHAPE_EXPAND_HARDNESS_POS");
    EXPECT_NEAR(LegacyFixture::number(calls[1], "value"), 1.8, 1e-12);
    EXPECT_EQ(LegacyFixture::text(calls[2], "key"), "MANUAL_RESHAPE_EXPAND_HARDNESS_NEG");
    EXPECT_NEAR(LegacyFixture::number(calls[2], "value"), 3.0, 1e-12);
  }
}

TEST(ManualReshape, MissingFeatureAndBadValuesWriteNothing) {
  LegacyFixture f;
  ManualReshape c;
  f.effect(c);
  f.node(c, "ManualReshape_Slim", 0.7);
  ASSERT_EQ(f.logs.records.size(), 2u);
  EXPECT_EQ(f.logs.records[0].style, LogRecord::Style::Console);
  EXPECT_EQ(f.logs.records[0].message, "ManualReshape/ feature is missing");
  Manual m;
  // An infinite value, a number given as text and a tag that is not text are each dropped,
  // although the feature is present here.
  m.node(m.c, "ManualReshape_Slim", std::numeric_limits<double>::infinity());
  m.node(m.c, "ManualReshape_Slim", "0.7");
  m.node(m.c, 3, 0.7);
  EXPECT_TRUE(m.calls().empty());
}

}  // namespace
}  // namespace fxkit
