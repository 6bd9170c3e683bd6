#pragma once
// The grain texture's tiling over a photo, shared by the legacy combined adjustment and film
// grain: the grain is sized with its shorter side at 1200 pixels and the longer side in
// proportion, and the texture repeats every 512 grain pixels.
namespace fxkit {

struct GrainTiling {
  double uMax;  // "u_max"
  double vMax;  // "v_max"
};

inline constexpr double kGrainMaxWidth = 1200;
inline constexpr double kGrainMaxHeight = 1200;
// 1/512 as the packages store it, rounded down to eight decimals; used as stored.
inline constexpr double kGrainMaxWidthInv = 0.00195312;
inline constexpr double kGrainMaxHeightInv = 0.00195312;

// A zero side gives a zero inverse, so the grain side derived from it is 0: no division by 0.
constexpr GrainTiling grainTiling(double width, double height) {
  const double invHeight = height != 0 ? 1 / height : 0;
  const double invWidth = width != 0 ? 1 / width : 0;
  double grainWidth = kGrainMaxWidth, grainHeight = kGrainMaxHeight;
  if (height >= width)
    grainHeight = kGrainMaxHeight * invWidth * height;
  else
    grainWidth = kGrainMaxWidth * invHeight * width;
  return {grainWidth * kGrainMaxWidthInv, grainHeight * kGrainMaxHeightInv};
}

}  // namespace fxkit
