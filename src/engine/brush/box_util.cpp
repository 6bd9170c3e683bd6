/*
 * Builds quads from boxes in canvas coordinates, which run from -1 to 1 on each axis, and converts
 * box edges to whole pixels, treating each axis on its own.
 */
#include "engine/brush/box_util.h"

#include <algorithm>
#include <cmath>

namespace fxkit {

void buildBoxMesh(Mesh& mesh, const Box& box, BoxCover positions, BoxCover texCoords) {
  const bool posBox = positions == BoxCover::Box, uvBox = texCoords == BoxCover::Box;
  const double x0 = posBox ? box.min.x : -1, x1 = posBox ? box.max.x : 1;
  const double y0 = posBox ? box.min.y : -1, y1 = posBox ? box.max.y : 1;
  // Maps canvas to texture coordinates: an edge at -0.5 becomes 0.25.
  const double u0 = uvBox ? (box.min.x + 1) / 2 : 0, u1 = uvBox ? (box.max.x + 1) / 2 : 1;
  const double v0 = uvBox ? (box.min.y + 1) / 2 : 0, v1 = uvBox ? (box.max.y + 1) / 2 : 1;
  mesh.clear();
  mesh.positions = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  mesh.uvs = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  mesh.addSubMesh({0, 1, 2, 0, 2, 3});
}

namespace {
void alignAxis(double& lo, double& hi, double res) {
  // Written as a negation so that a NaN resolution is caught too; the axis then collapses onto its
  // clamped low edge.
  if (!(res > 0) || !std::isfinite(res) || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo) {
    lo = hi = std::isfinite(lo) ? std::clamp(lo, -1.0, 1.0) : -1.0;
    return;
  }
  const double cells = 2 * res;  // pixels across the canvas
  // With res 4, edges 0.1 and 0.3 lie at pixels 4.4 and 5.2, widen to 4 and 6, and return as 0 and
  // 0.5.
  double a = std::clamp(std::floor((lo + 1) * res), 0.0, cells);
  double b = std::clamp(std::ceil((hi + 1) * res), 0.0, cells);
  lo = a / res - 1;
  hi = b / res - 1;
}
}  // namespace

void alignBox(Box& box, Vec2 resolution) {
  alignAxis(box.min.x, box.max.x, resolution.x);
  alignAxis(box.min.y, box.max.y, resolution.y);
}

int pixelExtent(double lo, double hi, double resolution) {
  double px = (hi - lo) * resolution;
  if (!std::isfinite(px) || px <= 0) return 0;
  // Capped before rounding so that a huge extent still fits an int.
  return static_cast<int>(std::lround(std::min(px, 65536.0)));
}

}  // namespace fxkit
