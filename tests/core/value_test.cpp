/*
 * Pins down how Value answers a wrong question: a mismatched type, index or key gives an empty or
 * absent result instead of a failure, so lookups can be chained without checks. Also covers the
 * matrix products.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <limits>

namespace fxkit {
namespace {

TEST(Value, WrongTypeYieldsNothing) {
  const Value text("0.5");
  EXPECT_FALSE(text.asNumber());
  EXPECT_EQ(*text.asText(), "0.5");
  EXPECT_EQ(text.asList(), nullptr);
  EXPECT_FALSE(text.asVec3());
  EXPECT_EQ(text.asImage(), nullptr);
  const Value n(2.0);
  EXPECT_EQ(n.asText(), nullptr);
  EXPECT_FALSE(n.asBool());
  EXPECT_EQ(n.size(), 0u);
  EXPECT_TRUE(n[3].isAbsent());
  EXPECT_TRUE(n["k"].isAbsent());
}

TEST(Value, ListsAndMapsIndexSafely) {
  Value l(ValueList{1.0, "a", ValueList{2.0}});
  EXPECT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].asNumber(), 1.0);
  EXPECT_EQ(l[2][0].asNumber(), 2.0);
  EXPECT_TRUE(l[7].isAbsent());
  // An absent value can be indexed again and stays absent, at any depth of this chain.
  EXPECT_TRUE(l[7][1]["x"].isAbsent());
  Value m(ValueMap{{"k", Value(Vec2{1, 2})}});
  EXPECT_EQ(m["k"].asVec2(), (Vec2{1, 2}));
  EXPECT_TRUE(m["other"].isAbsent());
}

TEST(Value, FiniteRejectsNanAndInfinity) {
  EXPECT_FALSE(Value(std::numeric_limits<double>::quiet_NaN()).asFinite());
  EXPECT_FALSE(Value(-std::numeric_limits<double>::infinity()).asFinite());
  EXPECT_EQ(Value(3).asFinite(), 3.0);
}

TEST(Linalg, MatrixProductsAndIdentity) {
  Mat3 a = Mat3::identity();
  a[0][1] = 2;
  Mat3 b = Mat3::identity();
  b[1][2] = 3;
  Mat3 ab = a * b;
  // Row 0 of a meets column 2 of b: 2 × 3 = 6. With the factors swapped this cell would be 0.
  EXPECT_EQ(ab[0][2], 6);
  EXPECT_EQ(Mat3::identity() * a, a);
  Vec3 v = a * Vec3{1, 1, 1};
  EXPECT_EQ(v, (Vec3{3, 1, 1}));
}

}  // namespace
}  // namespace fxkit
