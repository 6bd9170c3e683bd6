#pragma once
// White balance by white-point adaptation: the white point of a colour temperature and a tint
// (isotemperature lines in the CIE 1960 uv plane) and the matrix that adapts linear sRGB from
// one white point to another through the Bradford cone space. Shared by every controller that
// moves white balance, so that they all send the same matrix for the same setting.
#include <array>
#include <cstddef>

#include "core/linalg.h"

namespace fxkit {

inline constexpr std::size_t kIsotemperatureRows = 31;
inline constexpr std::size_t kIsotemperatureColumns = 4;  // mired, u, v, slope t

// Everything the computation reads. Packages may carry their own copy (a companion data
// module); standardWhiteBalanceData() holds the reference values.
struct WhiteBalanceData {
  std::array<double, kIsotemperatureRows * kIsotemperatureColumns> isotemperature{};  // row order
  Mat3 bradford;         // A: XYZ to cone response
  Mat3 bradfordInverse;  // B: cone response to XYZ (rounded to four places)
  Mat3 rgbToXyz;         // P: linear sRGB to XYZ, D65
  Mat3 xyzToRgb;         // Q: XYZ to linear sRGB, D65
};

const WhiteBalanceData& standardWhiteBalanceData();

// The neutral setting against which temperature and tint are measured.
inline constexpr double kStandardTemperature = 6500;
inline constexpr double kStandardTint = 0;

// The temperature of a two-sided slider: warmer for positive values, 2776 K at 1 and
// 11976 K at -1, 6500 K at 0. Not clamped.
constexpr double sliderTemperature(double t) {
  return kStandardTemperature - 1970 * t + 876 * t * t - 2630 * t * t * t;
}

// The computation over one set of data. Each row's unit direction along its isotemperature
// line, (1, t) / √(t² + 1), is worked out once here rather than on every white point.
class WhiteBalance {
 public:
  explicit WhiteBalance(const WhiteBalanceData& data);

  const WhiteBalanceData& data() const { return d_; }

  // The XYZ white point (Y = 1) of a temperature in kelvin and a tint parameter (100 moves
  // the point 0.01 along the isotemperature line). Below about 1667 K the last two rows
  // extrapolate.
  Vec3 whitePoint(double temperature, double tint) const;

  // The linear-sRGB matrix that maps the base white onto the target white:
  // Q · B · diag(A·target / A·base) · A · P. Q·B and A·P are fixed per data set, so only the
  // diagonal changes per call.
  Mat3 adaptationMatrix(const Vec3& target, const Vec3& base) const;

  // The temperature of the table's last row (600 mired in the standard data: about 1667 K),
  // below which whitePoint extrapolates; 0 when that row's mired is not positive.
  double coldestTemperature() const;

  // Whether what is worked out once from the data stays finite: data of huge numbers
  // overflow, and every matrix sent would then be NaN.
  bool finite() const;

 private:
  WhiteBalanceData d_;
  Mat3 qb_;  // Q · B
  Mat3 ap_;  // A · P
  std::array<Vec2, kIsotemperatureRows> directions_;
};

const WhiteBalance& standardWhiteBalance();

// Whether every isotemperature row's mired exceeds the previous one's, as the interpolation
// needs (it divides by their difference).
bool isotemperatureAscending(const WhiteBalanceData& d);

}  // namespace fxkit
