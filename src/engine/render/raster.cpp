#include "engine/render/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace fxkit {

namespace {

// One edge a→b as a function of the pixel centre, E = s·(dx·(py − p.y) − dy·(px − p.x)) with
// (p, q) the edge's end points in a fixed order and s = ±1 for the walking direction: two
// triangles sharing the edge evaluate the same expression and so agree on its sign exactly.
// A centre exactly on the edge belongs to one of the two triangles (the tie rule).
struct Edge {
  double px = 0, py = 0, dx = 0, dy = 0, sign = 1;
  bool ties = false;

  Edge() = default;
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
};

// Where an edge's half-plane starts or ends along a row, as a candidate only (widened by a
// pixel): the crossing moves by the edge's inverse slope from row to row, set up once, so no
// row pays a division. It is taken from the edge's own point on each row rather than summed,
// so that it does not drift over tall triangles. A horizontal edge is tested on each row; an
// edge too near it to step leaves the row to the exact test.
struct EdgeWalk {
  double px = 0, py = 0, step = 0;
  enum { Horizontal, Below, Above, Loose } side = Horizontal;

  explicit EdgeWalk(const Edge& e) : px(e.px), py(e.py) {
    const double slope = -e.sign * e.dy;  // dE/dx
    if (slope == 0) return;
    step = e.dx / e.dy;
    side = !(std::abs(step) < 1e9) ? Loose : slope > 0 ? Below : Above;
  }
  void clip(const Edge& e, double rowTerm, double y, double& lo, double& hi) const {
    switch (side) {
      case Below: lo = std::max(lo, px + (y - py) * step - 1); break;
      case Above: hi = std::min(hi, px + (y - py) * step + 1); break;
      case Horizontal:
        if (e.at(rowTerm, 0) < 0) hi = lo - 1;
        break;
      case Loose: break;
    }
  }
};

int clampPixel(double v, int n) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(n))); }

// A triangle ready to raster: corners counter-clockwise in the tie sense, the edge opposite
// each corner (its function is that corner's barycentric weight × area), the rows it may
// touch and its texture coordinates' steps per pixel along a row.
struct Triangle {
  RasterVertex a{}, b{}, c{};
  Edge ea, eb, ec;
  double inv = 0, du = 0, dv = 0, xmin = 0, xmax = 0;
  int y0 = 0, y1 = 0;

  // False for a triangle that covers nothing (not finite, or no area).
  bool setUp(const RasterVertex (&tri)[3], int h) {
    a = tri[0];
    b = tri[1];
    c = tri[2];
    for (const auto& p : {a, b, c})
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const Edge probe(a, b);
    double area = probe.at(probe.row(c.y), c.x);
    if (area == 0 || !std::isfinite(area)) return false;
    if (area < 0) {
      std::swap(b, c);
      area = -area;
    }
    ea = Edge(b, c);
    eb = Edge(c, a);
    ec = Edge(a, b);
    inv = 1.0 / area;
    du = -(ea.sign * ea.dy * a.u + eb.sign * eb.dy * b.u + ec.sign * ec.dy * c.u) * inv;
    dv = -(ea.sign * ea.dy * a.v + eb.sign * eb.dy * b.v + ec.sign * ec.dy * c.v) * inv;
    y0 = clampPixel(std::floor(std::min({a.y, b.y, c.y}) - 0.5), h);
    y1 = clampPixel(std::ceil(std::max({a.y, b.y, c.y}) - 0.5) + 1, h);
    xmin = std::floor(std::min({a.x, b.x, c.x}) - 0.5);
    xmax = std::ceil(std::max({a.x, b.x, c.x}) - 0.5) + 1;
    return true;
  }
  bool covers(double px, double py) const {
    return ea.inside(ea.row(py), px) && eb.inside(eb.row(py), px) && ec.inside(ec.row(py), px);
  }
  // The span from pixel x0 of row y, x1 − x0 pixels.
  FragmentSpan span(CpuImage& target, int x0, int x1, int y) const {
    const double px = x0 + 0.5, py = y + 0.5;
    const double wa = ea.at(ea.row(py), px), wb = eb.at(eb.row(py), px), wc = ec.at(ec.row(py), px);
    return {(wa * a.u + wb * b.u + wc * c.u) * inv, (wa * a.v + wb * b.v + wc * c.v) * inv, du, dv, x1 - x0,
            target.writable(x0, y)};
  }
};

// The pixels [x0, x1) of a row that `in` holds for, from candidates that contain them all
// (the inside of a row of a convex shape is one run).
template <class In>
void settle(int& x0, int& x1, In in) {
  while (x0 < x1 && !in(x0)) ++x0;
  while (x1 > x0 && !in(x1 - 1)) --x1;
}

}  // namespace

void rasterTriangle(CpuImage& target, const RasterVertex (&tri)[3], const FragmentProgram& program) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0 || !program) return;
  Triangle t;
  if (!t.setUp(tri, h)) return;
  const EdgeWalk wa(t.ea), wb(t.eb), wc(t.ec);
  for (int y = t.y0; y < t.y1; ++y) {
    const double py = y + 0.5;
    const double ra = t.ea.row(py), rb = t.eb.row(py), rc = t.ec.row(py);
    // Candidate centres px = x + 0.5 from the three half-planes, then the exact test at the
    // span's ends.
    double lo = t.xmin, hi = t.xmax;
    wa.clip(t.ea, ra, py, lo, hi);
    wb.clip(t.eb, rb, py, lo, hi);
    wc.clip(t.ec, rc, py, lo, hi);
    int x0 = clampPixel(std::floor(lo - 0.5), w), x1 = clampPixel(std::ceil(hi - 0.5) + 1, w);
    settle(x0, x1, [&](int x) {
      const double px = x + 0.5;
      return t.ea.inside(ra, px) && t.eb.inside(rb, px) && t.ec.inside(rc, px);
    });
    if (x0 < x1) program(t.span(target, x0, x1, y));
  }
}

bool rasterRectangle(CpuImage& target, const RasterVertex (&first)[3], const RasterVertex (&second)[3],
                     const FragmentProgram& program) {
  // The four corners, each once, two of them shared along a diagonal with the same texture
  // coordinates in both triangles.
  std::array<RasterVertex, 4> corners{};
  int n = 0, shared = 0;
  const RasterVertex* sharedAt[2] = {};
  for (const RasterVertex* tri : {first, second})
    for (int i = 0; i < 3; ++i) {
      const RasterVertex& p = tri[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
      auto same = std::find_if(corners.begin(), corners.begin() + n,
                               [&](const RasterVertex& q) { return q.x == p.x && q.y == p.y; });
      if (same == corners.begin() + n) {
        if (n == 4) return false;
        corners[n++] = p;
      } else if (tri == first || same - corners.begin() >= 3 || same->u != p.u || same->v != p.v) {
        return false;
      } else {
        sharedAt[shared++ % 2] = &*same;
      }
    }
  if (n != 4 || shared != 2) return false;
  if (sharedAt[0]->x == sharedAt[1]->x || sharedAt[0]->y == sharedAt[1]->y) return false;
  const double X0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  const double X1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  const double Y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  const double Y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  if (!(X0 < X1 && Y0 < Y1)) return false;
  const RasterVertex* at[2][2] = {};  // [y is Y1][x is X1]
  for (const RasterVertex& p : corners) {
    if ((p.x != X0 && p.x != X1) || (p.y != Y0 && p.y != Y1)) return false;
    const RasterVertex*& slot = at[p.y == Y1][p.x == X1];
    if (slot) return false;
    slot = &p;
  }
  // Texture coordinates affine over the rectangle, so that each triangle maps as the other.
  if (at[0][0]->u + at[1][1]->u != at[0][1]->u + at[1][0]->u ||
      at[0][0]->v + at[1][1]->v != at[0][1]->v + at[1][0]->v)
    return false;

  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0 || !program) return true;
  Triangle t[2];
  if (!t[0].setUp(first, h) || !t[1].setUp(second, h)) return false;
  const auto covers = [&](int x, double py) {
    const double px = x + 0.5;
    return t[0].covers(px, py) || t[1].covers(px, py);
  };
  // The diagonal both share: of a covered pixel, its tie rule alone tells whose it is.
  const Edge* diagonal = nullptr;
  for (const Edge* e : {&t[0].ea, &t[0].eb, &t[0].ec})
    for (const Edge* o : {&t[1].ea, &t[1].eb, &t[1].ec})
      if (e->px == o->px && e->py == o->py && e->dx == o->dx && e->dy == o->dy) diagonal = e;
  if (!diagonal) return false;
  const int y0 = std::min(t[0].y0, t[1].y0), y1 = std::max(t[0].y1, t[1].y1);
  const int cx0 = clampPixel(std::floor(X0 - 0.5) - 1, w), cx1 = clampPixel(std::ceil(X1 - 0.5) + 2, w);
  // Rows strictly between the horizontal edges share one run, set by the vertical edges'
  // tie rules; a row through a horizontal edge is settled on its own.
  int in0 = 0, in1 = -1;
  for (int y = y0; y < y1; ++y) {
    const double py = y + 0.5;
    if (py < Y0 || py > Y1) continue;
    int x0 = cx0, x1 = cx1;
    if (py > Y0 && py < Y1) {
      if (in1 < 0) {
        in0 = cx0;
        in1 = cx1;
        settle(in0, in1, [&](int x) { return covers(x, py); });
      }
      x0 = in0;
      x1 = in1;
    } else {
      settle(x0, x1, [&](int x) { return covers(x, py); });
    }
    if (x0 >= x1) continue;
    // The span's texture coordinates come from the triangle holding its first pixel.
    program(t[diagonal->inside(diagonal->row(py), x0 + 0.5) ? 0 : 1].span(target, x0, x1, y));
  }
  return true;
}

}  // namespace fxkit
