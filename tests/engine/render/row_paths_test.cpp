// The row shortcuts against the plain paths they stand for: a rectangle drawn as one span per
// row covers exactly the pixels of its two triangles with the same texture coordinates, the
// disc's run solved per row is exactly the pixels that pass the per-pixel test, and the
// saturating row kernels give the per-byte result.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/raster.h"
#include "engine/render/spans.h"

namespace fxkit {
namespace {

// Every span a draw makes, pixel by pixel: how often each pixel is hit and its coordinates.
struct Recorded {
  std::vector<int> hits;
  std::vector<double> u, v;
};
Recorded record(int w, int h, const auto& draw) {
  CpuImage target(w, h);
  Recorded r{std::vector<int>(w * h), std::vector<double>(w * h), std::vector<double>(w * h)};
  const std::uint8_t* base = target.writable();
  FragmentProgram program = [&](const FragmentSpan& f) {
    const auto at = static_cast<std::size_t>(f.dst - base) / 4;
    for (int k = 0; k < f.count; ++k) {
      ++r.hits[at + k];
      r.u[at + k] = f.u + k * f.du;
      r.v[at + k] = f.v + k * f.dv;
    }
  };
  draw(target, program);
  return r;
}

TEST(RowPaths, RectangleCoversWhatItsTwoTrianglesCover) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> any(-3, 40);
  std::uniform_int_distribution<int> half(-6, 80);
  constexpr int kW = 37, kH = 29;
  for (int round = 0; round < 400; ++round) {
    // Corners anywhere, on pixel centres and edges too (ties), some off the target.
    double x0 = round % 2 ? any(rng) : half(rng) * 0.5, x1 = round % 2 ? any(rng) : half(rng) * 0.5;
    double y0 = round % 3 ? any(rng) : half(rng) * 0.5, y1 = round % 3 ? any(rng) : half(rng) * 0.5;
    if (x0 == x1 || y0 == y1) continue;
    const RasterVertex c00{x0, y0, 0.1, 0.2}, c10{x1, y0, 0.9, 0.2}, c11{x1, y1, 0.9, 0.7},
        c01{x0, y1, 0.1, 0.7};
    // Both diagonals and both windings.
    const RasterVertex quads[4][2][3] = {{{c00, c10, c11}, {c00, c11, c01}},
                                         {{c00, c11, c10}, {c00, c01, c11}},
                                         {{c10, c11, c01}, {c10, c01, c00}},
                                         {{c01, c00, c10}, {c01, c10, c11}}};
    for (const auto& q : quads) {
      const Recorded pair = record(kW, kH, [&](CpuImage& t, const FragmentProgram& p) {
        rasterTriangle(t, q[0], p);
        rasterTriangle(t, q[1], p);
      });
      bool taken = false;
      const Recorded rect = record(kW, kH, [&](CpuImage& t, const FragmentProgram& p) {
        taken = rasterRectangle(t, q[0], q[1], p);
      });
      ASSERT_TRUE(taken);
      for (int i = 0; i < kW * kH; ++i) {
        ASSERT_EQ(rect.hits[i], pair.hits[i]) << "pixel " << i % kW << "," << i / kW << " of "
                                              << x0 << ".." << x1 << " × " << y0 << ".." << y1;
        if (!pair.hits[i]) continue;
        ASSERT_NEAR(rect.u[i], pair.u[i], 1e-12);
        ASSERT_NEAR(rect.v[i], pair.v[i], 1e-12);
      }
    }
  }
}

// Edges stepped from row to row must still find every pixel: fans around an inner point of
// tall and wide targets, with steep and nearly horizontal edges, cover each pixel once.
TEST(RowPaths, SteppedEdgesLeaveNoHoleInTallOrWideFans) {
  std::mt19937 rng(5);
  for (auto [w, h] : {std::pair{7, 3000}, {3000, 5}, {61, 47}}) {
    std::uniform_real_distribution<double> fx(0.01 * w, 0.99 * w), fy(0.01 * h, 0.99 * h);
    for (int round = 0; round < 20; ++round) {
      const RasterVertex centre{fx(rng), fy(rng), 0, 0};
      // The rim: the corners, and points along the sides (some a hair off a pixel row).
      std::vector<RasterVertex> rim = {{0, 0, 0, 0}};
      for (int i = 1; i < 6; ++i) rim.push_back({w * i / 6.0, 1e-7 * (i % 2), 0, 0});
      rim.push_back({double(w), 0, 0, 0});
      for (int i = 1; i < 6; ++i) rim.push_back({double(w), h * i / 6.0 + 0.5, 0, 0});
      rim.push_back({double(w), double(h), 0, 0});
      rim.push_back({0, double(h), 0, 0});
      for (int i = 5; i > 0; --i) rim.push_back({0, h * i / 6.0 - 1e-9, 0, 0});
      const Recorded r = record(w, h, [&](CpuImage& t, const FragmentProgram& p) {
        for (std::size_t i = 0; i < rim.size(); ++i) {
          const RasterVertex tri[3] = {centre, rim[i], rim[(i + 1) % rim.size()]};
          rasterTriangle(t, tri, p);
        }
      });
      for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(r.hits[i], 1) << w << "x" << h << " pixel " << i % w << "," << i / w;
    }
  }
}

TEST(RowPaths, OnlyAxisAlignedRectanglesWithAffineCoordinatesTakeTheRectanglePath) {
  CpuImage t(8, 8);
  const FragmentProgram p = [](const FragmentSpan&) {};
  const RasterVertex a{1, 1, 0, 0}, b{6, 1, 1, 0}, c{6, 5, 1, 1}, d{1, 5, 0, 1};
  struct Case {
    RasterVertex first[3], second[3];
    bool rect;
  };
  const Case cases[] = {
      {{a, b, c}, {a, c, d}, true},
      {{a, b, c}, {a, b, d}, false},                                // sharing a side: they overlap
      {{a, b, c}, {a, c, {1.5, 5, 0, 1}}, false},                   // not a rectangle
      {{a, b, c}, {a, c, {1, 5, 0.5, 1}}, false},                   // coordinates not affine
      {{a, b, c}, {a, {6, 5, 1, 0.5}, d}, false},                   // a corner mapped twice
      {{a, b, b}, {a, c, d}, false},                                // a degenerate triangle
      {{a, b, c}, {a, d, d}, false},
      {{{1, 1, 0, 0}, {5, 5, 0, 0}, {1, 1, 0, 0}}, {a, c, d}, false},
  };
  for (const Case& k : cases) EXPECT_EQ(rasterRectangle(t, k.first, k.second, p), k.rect);
}

TEST(RowPaths, DiscRunIsExactlyThePixelsInTheDisc) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> start(-2.5, 2.5), step(-0.2, 0.2);
  std::uniform_int_distribution<int> count(1, 90);
  struct Span {
    double u0, v0, du, dv;
    int count;
  };
  std::vector<Span> spans = {
      {-1, 0, 0.25, 0, 9},       // touching the circle at both ends
      {-1, 1, 0.25, 0, 9},       // along a tangent: one pixel exactly on it
      {0.6, 0.8, 0, 0, 5},       // a constant point on the circle
      {2, 0, 0, 0, 5},           // a constant point outside
      {-1.5, 0.999, 0.01, 0, 300},
      {-3, -3, 0.1, 0.1, 100},   // across the disc diagonally
      {5, 5, 0.1, 0.1, 10},      // never near it
      {std::nan(""), 0, 0.1, 0, 4},
  };
  for (int i = 0; i < 20000; ++i) {
    const double scale = i % 4 ? 1 : 0.001;  // some spans with very fine steps
    spans.push_back({start(rng), start(rng), step(rng) * scale, (i % 3 ? step(rng) : 0) * scale, count(rng)});
  }
  for (const Span& s : spans) {
    const SpanRun run = unitDiscRun(s.u0, s.v0, s.du, s.dv, s.count);
    for (int k = 0; k < s.count; ++k)
      ASSERT_EQ(k >= run.begin && k < run.end, inUnitDisc(s.u0, s.v0, s.du, s.dv, k))
          << s.u0 << " " << s.v0 << " " << s.du << " " << s.dv << " k " << k;
  }
}

TEST(RowPaths, SaturatingKernelsMatchTheBytewiseSum) {
  std::mt19937 rng(3);
  for (int count : {0, 1, 3, 4, 5, 17, 64}) {
    std::vector<std::uint8_t> a(count * 4), s(count * 4), sum(count * 4), diff(count * 4);
    for (auto& b : a) b = static_cast<std::uint8_t>(rng());
    for (auto& b : s) b = static_cast<std::uint8_t>(rng());
    addAlphaSaturated(sum.data(), a.data(), s.data(), count);
    subtractAlphaSaturated(diff.data(), a.data(), s.data(), count);
    for (int i = 0; i < count * 4; ++i) {
      const int alpha = s[i / 4 * 4 + 3];
      ASSERT_EQ(sum[i], std::min(255, a[i] + alpha)) << count << " " << i;
      ASSERT_EQ(diff[i], std::max(0, a[i] - alpha)) << count << " " << i;
    }
  }
}

}  // namespace
}  // namespace fxkit
