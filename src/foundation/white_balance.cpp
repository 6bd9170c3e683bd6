/*
 * Turns a temperature and tint into an XYZ white point by blending two neighbouring isotemperature
 * rows, and turns a pair of white points into a linear-sRGB matrix. What depends on the data
 * alone, two matrix products and a unit direction per row, is computed in the constructor;
 * whitePoint and adaptationMatrix then read it and change nothing. The row search and the division
 * in whitePoint need rows that ascend by mired, which isotemperatureAscending tests, while finite
 * tests for overflow. Neither test runs in the constructor, so code that brings its own data has
 * to call them.
 */
#include "foundation/white_balance.h"

#include <cmath>

#include "foundation/math_fn.h"

namespace fxkit {

namespace {

constexpr Mat3 mat3(std::array<double, 3> r0, std::array<double, 3> r1, std::array<double, 3> r2) {
  Mat3 m;
  m.m = {r0, r1, r2};
  return m;
}

// Robertson's isotemperature lines: mired, u, v, slope t.
constexpr WhiteBalanceData kStandard{
    {
        0,   0.18006, 0.26352, -0.24341,  //
        10,  0.18066, 0.26589, -0.25479,  //
        20,  0.18133, 0.26846, -0.26876,  //
        30,  0.18208, 0.27119, -0.28539,  //
        40,  0.18293, 0.27407, -0.30470,  //
        50,  0.18388, 0.27709, -0.32675,  //
        60,  0.18494, 0.28021, -0.35156,  //
        70,  0.18611, 0.28342, -0.37915,  //
        80,  0.18740, 0.28668, -0.40955,  //
        90,  0.18880, 0.28997, -0.44278,  //
        100, 0.19032, 0.29326, -0.47888,  //
        125, 0.19462, 0.30141, -0.58204,  //
        150, 0.19962, 0.30921, -0.70471,  //
        175, 0.20525, 0.31647, -0.84901,  //
        200, 0.21142, 0.32312, -1.0182,   //
        225, 0.21807, 0.32909, -1.2168,   //
        250, 0.22511, 0.33439, -1.4512,   //
        275, 0.23247, 0.33904, -1.7298,   //
        300, 0.24010, 0.34308, -2.0637,   //
        325, 0.24792, 0.34655, -2.4681,   //
        350, 0.25591, 0.34951, -2.9641,   //
        375, 0.26400, 0.35200, -3.5814,   //
        400, 0.27218, 0.35407, -4.3633,   //
        425, 0.28039, 0.35577, -5.3762,   //
        450, 0.28863, 0.35714, -6.7262,   //
        475, 0.29685, 0.35823, -8.5955,   //
        500, 0.30505, 0.35907, -11.324,   //
        525, 0.31320, 0.35968, -15.628,   //
        550, 0.32129, 0.36011, -23.325,   //
        575, 0.32931, 0.36038, -40.770,   //
        600, 0.33724, 0.36051, -116.45,   //
    },
    mat3({0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}),
    mat3({0.987, -0.1471, 0.16}, {0.4323, 0.5184, 0.0493}, {-0.0085, 0.04, 0.9685}),
    mat3({0.4123907992659595, 0.357584339383878, 0.1804807884018343},
         {0.21263900587151036, 0.715168678767756, 0.07219231536073371},
         {0.019330818715591832, 0.11919477979462598, 0.9505321522496607}),
    mat3({3.2409699419045213, -1.5373831775700935, -0.4986107602930033},
         {-0.9692436362808796, 1.8759675015077208, 0.04155505740717562},
         {0.05563007969699364, -0.20397695888897655, 1.0569715142428784}),
};

// Chromaticity limits that keep the white point finite.
constexpr double kChromaMin = 0.000001;
constexpr double kChromaMax = 0.999999;

struct Row {
  double mired, u, v, t;
};
// Copies one row out of the flat array. r must be below kIsotemperatureRows; the index is not
// checked.
Row row(const WhiteBalanceData& d, std::size_t r) {
  const double* p = &d.isotemperature[r * kIsotemperatureColumns];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

const WhiteBalanceData& standardWhiteBalanceData() {
  return kStandard;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const WhiteBalance& standardWhiteBalance() {
  static const WhiteBalance standard(kStandard);
  return standard;
}

WhiteBalance::WhiteBalance(const WhiteBalanceData& data)
    : d_(data), qb_(data.xyzToRgb * data.bradfordInverse), ap_(data.bradford * data.rgbToXyz) {
  for (std::size_t r = 0; r < kIsotemperatureRows; ++r) {
    // len is at least 1, so the divisions hold even for a slope of 0, which gives (1, 0). The
    // first standard row, t = -0.24341, gives about (0.9716, -0.2365).
    const double t = row(d_, r).t, len = std::sqrt(t * t + 1);
    directions_[r] = {1 / len, t / len};
  }
}

bool WhiteBalance::finite() const {
  for (const Mat3* m : {&qb_, &ap_})
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c)
        if (!std::isfinite((*m)[r][c])) return false;
  for (std::size_t r = 0; r < kIsotemperatureRows; ++r) {
    const Row w = row(d_, r);
    // Tests the square, not t itself: a finite t of 1e200 overflows here, its direction becomes
    // (0, 0), and normalising that in whitePoint would give NaN.
    if (!std::isfinite(w.t * w.t + 1)) return false;
    // Interpolation works on the differences of neighbouring rows.
    if (r == 0) continue;
    const Row p = row(d_, r - 1);
    if (!std::isfinite(w.mired - p.mired) || !std::isfinite(w.u - p.u) || !std::isfinite(w.v - p.v))
      return false;
  }
  return true;
}

double WhiteBalance::coldestTemperature() const {
  const double mired = row(d_, kIsotemperatureRows - 1).mired;
  return mired > 0 ? 1000000 / mired : 0;
}

Vec3 WhiteBalance::whitePoint(double temperature, double tint) const {
  const double x = 1000000 / temperature;
  const double y = tint * 0.0001;

  // The first row from the second on whose mired exceeds x, or the last.
  // Rows ascend by mired (loaders refuse data that does not), so a binary search finds it.
  std::size_t r = 1, end = kIsotemperatureRows - 1;
  // Starting r at 1 keeps row r - 1 valid, and starting end at the last index makes r stop there
  // when no mired exceeds x. A mired equal to x counts as not exceeding it, so x = 100 picks the
  // rows 100 and 125.
  while (r < end) {
    const std::size_t mid = (r + end) / 2;
    if (d_.isotemperature[mid * kIsotemperatureColumns] <= x) r = mid + 1;
    else end = mid;
  }
  const Row hi = row(d_, r), lo = row(d_, r - 1);
  // The weight of the lower row: 1 at lo, 0 at hi, negative past the last row. At 6500 K, x is
  // about 153.85 between 150 and 175, so f is about 0.846; at 1000 K it is (600 - 1000) / 25 =
  // -16.
  const double f = (hi.mired - x) / (hi.mired - lo.mired);

  double u = mix(hi.u, lo.u, f);
  double v = mix(hi.v, lo.v, f);

  const Vec2 a = directions_[r - 1], b = directions_[r];
  double du = mix(b.x, a.x, f);
  double dv = mix(b.y, a.y, f);
  // A blend of two different unit vectors is not of unit length, so without this the tint would
  // move the point by a distance that varies between rows.
  const double len = std::sqrt(du * du + dv * dv);
  du /= len;
  dv /= len;
  u += y * du;
  v += y * dv;

  // CIE 1960 uv to xy, with numerator and denominator halved: x = 3u / (2u - 8v + 4), y = 2v / (2u
  // - 8v + 4). 6500 K without tint gives about (0.3135, 0.3235).
  const double q = u - 4 * v + 2;
  double xc = clamp(1.5 * u / q, kChromaMin, kChromaMax);
  double yc = clamp(v / q, kChromaMin, kChromaMax);
  // A sum above 1 would make Z negative below. Scaling both keeps their ratio: two values at the
  // upper limit become 0.4999995 each.
  if (xc + yc > kChromaMax) {
    const double scale = kChromaMax / (xc + yc);
    xc *= scale;
    yc *= scale;
  }
  return {xc / yc, 1, (1 - xc - yc) / yc};
}

// Equal target and base give ratios of 1 and so the plain product qb_ · ap_, which is close to the
// identity but not exact because B is rounded. No cone response of base may be 0, as each is a
// divisor.
Mat3 WhiteBalance::adaptationMatrix(const Vec3& target, const Vec3& base) const {
  const Vec3 c = d_.bradford * target;
  const Vec3 c0 = d_.bradford * base;
  // (Q·B) · diag(c / c0) · (A·P): the columns of Q·B scaled by the ratios.
  const double ratio[3] = {c.x / c0.x, c.y / c0.y, c.z / c0.z};
  Mat3 scaled;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k) scaled[i][k] = qb_[i][k] * ratio[k];
  return scaled * ap_;
}

bool isotemperatureAscending(const WhiteBalanceData& d) {
  // Written as a negated greater-than so that a NaN mired is refused too; a less-or-equal test
  // would let it through.
  for (std::size_t r = 1; r < kIsotemperatureRows; ++r)
    if (!(row(d, r).mired > row(d, r - 1).mired)) return false;
  return true;
}

}  // namespace fxkit
