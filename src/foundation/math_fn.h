#pragma once
// The small math functions shared by controllers, with their exact formulas.
#include <algorithm>
#include <cmath>

namespace fxkit {

// Maps [0, 1] onto [a, b]; not clamped.
constexpr double remap(double x, double a, double b) { return x * (b - a) + a; }

constexpr double clamp(double value, double low, double high) {
  return std::min(std::max(value, low), high);
}

constexpr double mix(double x, double y, double a) { return x * (1 - a) + y * a; }

// A clamped linear ramp from edge0 to edge1, not a hard threshold.
constexpr double step(double edge0, double edge1, double value) {
  return std::min(std::max(0.0, (value - edge0) / (edge1 - edge0)), 1.0);
}

constexpr double smoothstep(double edge0, double edge1, double value) {
  const double t = step(edge0, edge1, value);
  return t * t * (3 - 2 * t);
}

struct Mirrored {
  double fraction;  // runs 0 to 1 to 0 as the value runs over two ranges
  double count;     // floor(value / range)
};
inline Mirrored mirror(double range, double value) {
  const double r = value / range;
  const double m = r - 2 * std::floor(r / 2);  // floored modulo, in [0, 2)
  return {1 - std::abs(m - 1), std::floor(r)};
}

constexpr int boolToInt(bool flag) { return flag ? 1 : 0; }

}  // namespace fxkit
