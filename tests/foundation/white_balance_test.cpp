#include "foundation/white_balance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxkit {
namespace {

const WhiteBalance& wb = standardWhiteBalance();

Vec3 whitePoint(double temperature, double tint) {
  return wb.whitePoint(temperature, tint);
}

Mat3 matrixFor(double temperature, double tint) {
  return wb.adaptationMatrix(whitePoint(temperature, tint),
                             whitePoint(kStandardTemperature, kStandardTint));
}

void expectRows(const Mat3& m, const Mat3& want, double tolerance, const char* what) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(m[r][c], want[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

Mat3 rows(std::array<double, 3> a, std::array<double, 3> b, std::array<double, 3> c) {
  Mat3 m;
  m.m = {a, b, c};
  return m;
}

TEST(WhiteBalance, KnownMatrices) {
  expectRows(matrixFor(2776, 0),
             rows({1.2942, 0.4949, 0.0505}, {-0.0241, 0.8425, 0.0112}, {-0.0198, -0.0606, 0.2830}),
             5e-5, "2776 K");
  expectRows(matrixFor(5000, 0),
             rows({1.06114, 0.09275, 0.01384}, {-0.00445, 0.97693, 0.00448},
                  {-0.00609, -0.02117, 0.76226}),
             5e-6, "5000 K");
  // Only the rounding of the inverse Bradford matrix separates the standard white from identity.
  expectRows(matrixFor(kStandardTemperature, kStandardTint), Mat3::identity(), 2e-4, "6500 K");
  EXPECT_NE(matrixFor(kStandardTemperature, kStandardTint), Mat3::identity());
}

TEST(WhiteBalance, WhiteMapsToTheStatedColours) {
  struct Case {
    const char* what;
    double temperature, tint;
    Vec3 white;
  };
  for (const Case& c :
       {Case{"2776 K", 2776, 0, {1.84, 0.83, 0.20}}, Case{"11976 K", 11976, 0, {0.79, 1.01, 1.51}},
        Case{"tint 100", 6500, 100, {1.14, 0.95, 1.11}},
        Case{"tint -100", 6500, -100, {0.87, 1.05, 0.89}}}) {
    const Vec3 w = matrixFor(c.temperature, c.tint) * Vec3{1, 1, 1};
    EXPECT_NEAR(w.x, c.white.x, 0.005) << c.what;
    EXPECT_NEAR(w.y, c.white.y, 0.005) << c.what;
    EXPECT_NEAR(w.z, c.white.z, 0.005) << c.what;
  }
}

TEST(WhiteBalance, RowSelectionAtTheTableEdges) {
  // 10000 K is exactly 100 mired, a row of the table: the next row is taken and f = 1, so the
  // point is that row's own u, v.
  const Vec3 w = whitePoint(10000, 0);
  const double u = 0.19032, v = 0.29326, q = u - 4 * v + 2;
  EXPECT_NEAR(w.x, (1.5 * u / q) / (v / q), 1e-12);
  EXPECT_NEAR(w.z, (1 - 1.5 * u / q - v / q) / (v / q), 1e-12);
  // Below the last row (1000 K = 1000 mired) the last two rows extrapolate to a finite point.
  const Vec3 cold = whitePoint(1000, 0);
  EXPECT_TRUE(std::isfinite(cold.x) && std::isfinite(cold.z));
  EXPECT_GT(cold.x, whitePoint(1667, 0).x);
}

TEST(WhiteBalance, ChromaticitySumIsCappedBelowOne) {
  // A tint far beyond the slider range puts x + y at about 1.065; scaled down to 0.999999 it
  // leaves z just above 0 instead of negative.
  const Vec3 w = whitePoint(6500, -1500);
  EXPECT_GT(w.z, 0);
  EXPECT_LT(w.z, 1e-5);
}

TEST(WhiteBalance, AscendingCheck) {
  WhiteBalanceData d = standardWhiteBalanceData();
  EXPECT_TRUE(isotemperatureAscending(d));
  d.isotemperature[4 * 5] = d.isotemperature[4 * 4];  // row 5's mired equal to row 4's
  EXPECT_FALSE(isotemperatureAscending(d));
}

}  // namespace
}  // namespace fxkit
