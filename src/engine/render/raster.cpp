#include "engine/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fxkit {

namespace {

// One edge a→b as a function of the pixel centre, E = s·(dx·(py − p.y) − dy·(px − p.x)) with
// (p, q) the edge's end points in a fixed order and s = ±1 for the walking direction: two
// triangles sharing the edge evaluate the same expression and so agree on its sign exactly.
// A centre exactly on the edge belongs to one of the two triangles (the tie rule).
struct Edge {
  double px, py, dx, dy, sign;
  bool ties;

  Edge(const RasterVertex& a, const RasterVertex& b) {
    const bool forward = a.x < b.x || (a.x == b.x && a.y < b.y);
    const RasterVertex& p = forward ? a : b;
    const RasterVertex& q = forward ? b : a;
    px = p.x;
    py = p.y;
    dx = q.x - p.x;
    dy = q.y - p.y;
    sign = forward ? 1 : -1;
    ties = b.y > a.y || (b.y == a.y && b.x < a.x);
  }
  double row(double y) const { return dx * (y - py); }
  double at(double rowTerm, double x) const { return sign * (rowTerm - dy * (x - px)); }
  bool inside(double rowTerm, double x) const {
    const double e = at(rowTerm, x);
    return e > 0 || (e == 0 && ties);
  }
  // The pixel centres x at which this edge holds, widened by a pixel: E is monotonic in x.
  void clip(double rowTerm, double& lo, double& hi) const {
    const double slope = -sign * dy;  // dE/dx
    const double e0 = at(rowTerm, 0);
    if (slope > 0) lo = std::max(lo, -e0 / slope - 1);
    else if (slope < 0) hi = std::min(hi, -e0 / slope + 1);
    else if (e0 < 0) hi = lo - 1;
  }
};

int clampPixel(double v, int n) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(n))); }

}  // namespace

void rasterTriangle(CpuImage& target, const RasterVertex (&tri)[3], const FragmentProgram& program) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0 || !program) return;
  RasterVertex a = tri[0], b = tri[1], c = tri[2];
  for (const auto& p : {a, b, c})
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const Edge probe(a, b);
  double area = probe.at(probe.row(c.y), c.x);
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  // The edge opposite each corner: its function is that corner's barycentric weight × area.
  const Edge ea(b, c), eb(c, a), ec(a, b);
  const double inv = 1.0 / area;
  // Texture coordinates are affine in x along a row: du and dv per pixel.
  const double du = -(ea.sign * ea.dy * a.u + eb.sign * eb.dy * b.u + ec.sign * ec.dy * c.u) * inv;
  const double dv = -(ea.sign * ea.dy * a.v + eb.sign * eb.dy * b.v + ec.sign * ec.dy * c.v) * inv;
  const int y0 = clampPixel(std::floor(std::min({a.y, b.y, c.y}) - 0.5), h);
  const int y1 = clampPixel(std::ceil(std::max({a.y, b.y, c.y}) - 0.5) + 1, h);
  const double xmin = std::floor(std::min({a.x, b.x, c.x}) - 0.5);
  const double xmax = std::ceil(std::max({a.x, b.x, c.x}) - 0.5) + 1;
  for (int y = y0; y < y1; ++y) {
    const double py = y + 0.5;
    const double ra = ea.row(py), rb = eb.row(py), rc = ec.row(py);
    // Candidate centres px = x + 0.5 from the three half-planes, then the exact test at the
    // span's ends (the inside of a row of a triangle is one run).
    double lo = xmin, hi = xmax;
    ea.clip(ra, lo, hi);
    eb.clip(rb, lo, hi);
    ec.clip(rc, lo, hi);
    int x0 = clampPixel(std::floor(lo - 0.5), w), x1 = clampPixel(std::ceil(hi - 0.5) + 1, w);
    auto in = [&](int x) {
      const double px = x + 0.5;
      return ea.inside(ra, px) && eb.inside(rb, px) && ec.inside(rc, px);
    };
    while (x0 < x1 && !in(x0)) ++x0;
    while (x1 > x0 && !in(x1 - 1)) --x1;
    if (x0 >= x1) continue;
    const double px = x0 + 0.5;
    const double wa = ea.at(ra, px), wb = eb.at(rb, px), wc = ec.at(rc, px);
    program({(wa * a.u + wb * b.u + wc * c.u) * inv, (wa * a.v + wb * b.v + wc * c.v) * inv, du, dv, x1 - x0,
              target.writable(x0, y)});
  }
}

}  // namespace fxkit
