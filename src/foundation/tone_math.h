#pragma once
// Tone curves shared by several controller families.

namespace fxkit {

// The brightness curve of a two-sided slider v in [-1, 1]: -1 at -1, 0 at 0, 0.3·v up to
// v = 0.7 and 0.6333·v - 0.2333 above.
constexpr double brightnessCurve(double v) {
  double i = 0.5 * v + 0.5;
  if (i > 0.5) i = i < 0.85 ? 0.3 * i + 0.35 : 0.6333 * i + 0.0667;
  return i * (1 - -1) + -1;  // remap onto [-1, 1]
}

}  // namespace fxkit
