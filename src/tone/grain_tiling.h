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

// Portrait multiplies by the inverse of the width, landscape divides by the height: the two
// are computed differently on purpose (their last bits differ). A zero side gives a grain side
// of 0, not a division by 0.
constexpr GrainTiling grainTiling(double width, double height) {
  const double invWidth = width != 0 ? 1 / width : 0;
  double grainWidth = kGrainMaxWidth, grainHeight = kGrainMaxHeight;
  if (height >= width)
    grainHeight = kGrainMaxHeight * invWidth * height;
  else
    grainWidth = height != 0 ? kGrainMaxWidth * width / height : 0;
  return {grainWidth * kGrainMaxWidthInv, grainHeight * kGrainMaxHeightInv};
}

}  // namespace fxkit
