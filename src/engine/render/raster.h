#pragma once
// The CPU rasteriser that the CPU driver draws with: a triangle touches only the pixels whose
// centres it covers.
#include "engine/render/cpu_image.h"
#include "engine/render/shader_registry.h"

namespace fxkit {

// A triangle's corner in the target's pixel space, with its texture coordinates.
struct RasterVertex {
  double x, y, u, v;
};
// Runs `program` for every pixel of `target` whose centre the triangle covers. A pixel on an
// edge shared by two triangles belongs to exactly one of them.
void rasterTriangle(CpuImage& target, const RasterVertex (&tri)[3], const FragmentProgram& program);
// The two triangles at once, one span per row, when together they are an axis-aligned
// rectangle (sharing a diagonal) with texture coordinates affine over it: the pixels the two
// rasterTriangle calls would cover. False, with nothing drawn, for any other pair.
bool rasterRectangle(CpuImage& target, const RasterVertex (&first)[3], const RasterVertex (&second)[3],
                     const FragmentProgram& program);

}  // namespace fxkit
