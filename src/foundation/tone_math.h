#pragma once
// Tone curves shared by several controller families.
#include <algorithm>
#include <cmath>

namespace fxkit {

// The brightness curve of a two-sided slider v in [-1, 1]: -1 at -1, 0 at 0, 0.3·v up to
// v = 0.7 and 0.6333·v - 0.2333 above.
constexpr double brightnessCurve(double v) {
  double i = 0.5 * v + 0.5;
  if (i > 0.5) i = i < 0.85 ? 0.3 * i + 0.35 : 0.6333 * i + 0.0667;
  return i * (1 - -1) + -1;  // remap onto [-1, 1]
}

// The brightness term of the combined adjustment. The same shape as brightnessCurve, but
// written on the slider itself and with v = 0.7 on the lower piece, so it gives exactly 0.21
// there where the curve above gives 0.21001.
constexpr double brightnessTerm(double b) {
  if (b <= 0) return b;
  return b <= 0.7 ? 0.3 * b : 0.6333 * b - 0.2333;
}

// Contrast as a sigmoid around a pivot. The parameter c runs 0.6 to 1.6 over the slider
// -1 to 1; the sigmoid's steepness (x-factor) grows with it.
inline constexpr double kContrastPivot = 0.435;

constexpr double contrastParameter(double slider) {
  return slider <= 0 ? 0.4 * slider + 1 : 0.6 * slider + 1;
}

// What the shader needs to bend the sigmoid so that it meets 0 and 1: its value offsets at the
// ends and its slope differences against the pivot.
struct ContrastSigmoid {
  double xFactor;
  double leftDiff;        // 0 - y(0)
  double rightDiff;       // 1 - y(1)
  double leftSlopeDiff;   // k(pivot) - k(0)
  double rightSlopeDiff;  // k(pivot) - k(1)
  double pivotSlope;      // k(pivot)
};

inline ContrastSigmoid contrastSigmoid(double c, double pivot = kContrastPivot) {
  const double a = std::exp(8.33 * c - 12.16) + 5.82 * c - 1.72;
  const auto s = [&](double x) { return 1 / (1 + std::exp(-a * (x - pivot))); };
  const auto y = [&](double sx) { return sx + pivot - 0.5; };
  const auto k = [&](double sx) { return a * sx * (1 - sx); };
  // At the pivot the exponent is 0 for any finite a, so s is exactly 0.5 there.
  const double s0 = s(0), s1 = s(1), sp = std::isfinite(a) ? 0.5 : s(pivot);
  return {a, 0 - y(s0), 1 - y(s1), k(sp) - k(s0), k(sp) - k(s1), k(sp)};
}

// Exponents of the polynomial tone curves: highlights y = 1 - (1 - x)^a - (a - 1)·((1 - x)² -
// (1 - x)³), shadows y = x^a + (a - 1)·(x² - x³). 1 leaves the curve straight.
constexpr double highlightExponent(double h) {
  const double h2 = h * h;
  return 1 + 0.503 * h + 0.183 * h2 + 0.147 * h2 * h + 0.067 * h2 * h2;
}
// The highlight polynomial at -s.
constexpr double shadowExponent(double s) {
  return highlightExponent(-s);
}

// The black and white level map: the line through the black point and the white point that
// the two sliders move (each by at most half the range). The margin keeps the slope finite
// for any input.
struct LevelLine {
  double slope;
  double bias;
};

constexpr LevelLine blackWhiteLevels(double black, double white) {
  constexpr double range = 0.5, margin = 0.005;
  double xw = white >= 0 ? 1 - range * white : 1;
  double yw = white >= 0 ? 1 : 1 + range * white;
  double xb = black >= 0 ? 0 : -range * black;
  double yb = black >= 0 ? range * black : 0;
  xw = std::max(xw, margin);
  yw = std::max(yw, margin);
  xb = std::min(xb, xw - margin);
  yb = std::min(yb, yw - margin);
  const double slope = (yw - yb) / (xw - xb);
  return {slope, yb - slope * xb};
}

}  // namespace fxkit
