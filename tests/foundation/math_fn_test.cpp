/*
 * Checks the shared scalar helpers against hand-worked values, including inputs outside the
 * nominal range.
 */
#include "foundation/math_fn.h"

#include <gtest/gtest.h>

namespace fxkit {
namespace {

TEST(SharedMath, RemapIsNotClamped) {
  EXPECT_DOUBLE_EQ(remap(0.5, -1, 1), 0.0);
  EXPECT_DOUBLE_EQ(remap(2, 0, 1), 2.0);
}

TEST(SharedMath, StepIsAClampedRamp) {
  EXPECT_DOUBLE_EQ(step(0, 2, 1), 0.5);
  EXPECT_DOUBLE_EQ(smoothstep(0, 2, 1), 0.5);
  EXPECT_DOUBLE_EQ(step(0, 2, 3), 1.0);
  EXPECT_DOUBLE_EQ(step(0, 2, -1), 0.0);
  // The position is 0.5 / 2 = 0.25, put through t² × (3 - 2t).
  EXPECT_DOUBLE_EQ(smoothstep(0, 2, 0.5), 0.25 * 0.25 * (3 - 0.5));
}

TEST(SharedMath, MirrorFoldsAndCounts) {
  struct Case {
    double range, value, fraction, count;
  };
  // The count is the floor of value / range, and odd counts run backwards: 3 / 2 = 1.5 gives count
  // 1 and fraction 1 - 0.5. Likewise -0.25 gives count -1 and 1 - 0.75 = 0.25.
  for (const Case& c : {Case{1, 1.25, 0.75, 1}, Case{1, -0.25, 0.25, -1}, Case{1, 0.5, 0.5, 0},
                        Case{2, 3, 0.5, 1}, Case{1, 2, 0, 2}}) {
    auto m = mirror(c.range, c.value);
    EXPECT_DOUBLE_EQ(m.fraction, c.fraction) << c.value;
    EXPECT_DOUBLE_EQ(m.count, c.count) << c.value;
  }
}

TEST(SharedMath, MixClampAndBoolToInt) {
  EXPECT_DOUBLE_EQ(mix(2, 4, 0.25), 2.5);
  EXPECT_DOUBLE_EQ(clamp(3, 0, 1), 1.0);
  EXPECT_DOUBLE_EQ(clamp(-3, 0, 1), 0.0);
  EXPECT_EQ(boolToInt(true), 1);
  EXPECT_EQ(boolToInt(false), 0);
}

}  // namespace
}  // namespace fxkit
