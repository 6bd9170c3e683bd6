#include "engine/render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brush/box_util.h"
#include "engine/render/cpu_driver.h"
#include "engine/scene.h"

namespace fxkit {
namespace {

// Adds one to the red byte of every pixel a draw covers: shows holes and double hits.
FragmentProgram countPass(const ShaderInputs&) {
  return [](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) ++f.dst[k * 4];
  };
}
// Writes the float "value" (0..255) of the material into the red byte.
FragmentProgram valuePass(const ShaderInputs& in) {
  auto v = in.number("value");
  if (!v) return {};
  return [b = static_cast<std::uint8_t>(*v)](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) f.dst[k * 4] = b;
  };
}

struct RasterFixture {
  RasterFixture() {
    auto reg = std::make_shared<ShaderRegistry>();
    reg->add({"count", {countPass}});
    reg->add({"value", {valuePass, valuePass}});
    scene.render().setShaders(reg);
  }
  void run(const CommandBuffer& b) {
    scene.render().submit(b);
    scene.render().runCommandBuffers();
  }
  // Draws sub-mesh 0 of `mesh` into `dst` with the engine's blit of `src`.
  void blit(const std::shared_ptr<Mesh>& mesh, const TexturePtr& src, const TexturePtr& dst) {
    PropertyBlock block;
    block.setTexture("_MainTex", src);
    CommandBuffer b;
    b.setRenderTarget(dst);
    b.drawMesh(mesh, Mat4::identity(), scene.render().createMaterial("blit", "blit"), 0, 0, &block);
    run(b);
  }
  TexturePtr texture(const char* name, int w, int h) {
    return scene.render().textures().create({.name = name, .width = w, .height = h, .renderTarget = true});
  }
  void fill(const TexturePtr& t, const Color& c) { scene.render().driver().fillTexture(*t, c); }
  std::vector<std::uint8_t> pixels(const TexturePtr& t) { return scene.render().readPixels(*t); }
  std::array<std::uint8_t, 4> at(const TexturePtr& t, int x, int y) {
    const std::vector<std::uint8_t> px = pixels(t);
    const std::size_t i = (static_cast<std::size_t>(y) * t->width() + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  Scene scene;
};

TEST(BoxUtility, AlignWidensToWholePixelsOnTheCanvas) {
  struct Case {
    Box in;
    Vec2 res;
    Box out;
  };
  const Case cases[] = {
      // 10 pixels per unit: -0.55 lies in pixel 4, 0.31 in pixel 13.
      {{{-0.55, -0.55, 0}, {0.31, 0.31, 0}}, {10, 10}, {{-0.6, -0.6, 0}, {0.4, 0.4, 0}}},
      // Already on the grid: unchanged.
      {{{-0.5, 0, 0}, {0.5, 0.2, 0}}, {10, 5}, {{-0.5, 0, 0}, {0.5, 0.2, 0}}},
      // Past the canvas edge: kept on the canvas.
      {{{-1.3, 0.95, 0}, {-0.97, 1.4, 0}}, {10, 10}, {{-1, 0.9, 0}, {-0.9, 1, 0}}},
  };
  for (const Case& c : cases) {
    Box b = c.in;
    alignBox(b, c.res);
    EXPECT_NEAR(b.min.x, c.out.min.x, 1e-12);
    EXPECT_NEAR(b.min.y, c.out.min.y, 1e-12);
    EXPECT_NEAR(b.max.x, c.out.max.x, 1e-12);
    EXPECT_NEAR(b.max.y, c.out.max.y, 1e-12);
  }
  Box nan{{std::nan(""), 0, 0}, {1, 1, 0}};
  alignBox(nan, {0, 10});
  EXPECT_EQ(pixelExtent(nan.min.x, nan.max.x, 0), 0);
}

TEST(BoxUtility, BoxMeshSwitchesChoosePositionsAndTextureCoordinates) {
  const Box box{{-0.5, 0, 0}, {0.5, 1, 0}};
  struct Case {
    BoxCover pos, uv;
    Vec3 p0, p2;
    Vec2 t0, t2;
  };
  const Case cases[] = {
      {BoxCover::Box, BoxCover::Box, {-0.5, 0, 0}, {0.5, 1, 0}, {0.25, 0.5}, {0.75, 1}},
      {BoxCover::Whole, BoxCover::Box, {-1, -1, 0}, {1, 1, 0}, {0.25, 0.5}, {0.75, 1}},
      {BoxCover::Box, BoxCover::Whole, {-0.5, 0, 0}, {0.5, 1, 0}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    Mesh m;
    buildBoxMesh(m, box, c.pos, c.uv);
    ASSERT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.positions[0], c.p0);
    EXPECT_EQ(m.positions[2], c.p2);
    EXPECT_EQ(m.uvs[0], c.t0);
    EXPECT_EQ(m.uvs[2], c.t2);
  }
}

TEST(Rasteriser, TrianglesSharingEdgesCoverEveryPixelOnce) {
  RasterFixture f;
  Material* mat = f.scene.render().createMaterial("m", "count");
  auto target = f.texture("t", 37, 23);
  auto fan = std::make_shared<Mesh>("fan");
  // A fan of six triangles around an off-grid centre, covering the whole target.
  fan->positions = {{0.137, -0.211, 0}, {-1, -1, 0}, {0.3, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-0.4, 1, 0}, {-1, 1, 0}};
  fan->uvs.resize(7);
  fan->addSubMesh({0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1});
  CommandBuffer b;
  b.setRenderTarget(target);
  b.drawMesh(fan, Mat4::identity(), mat, 0, 0);
  f.run(b);
  const std::vector<std::uint8_t> px = f.pixels(target);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(px[(y * 37 + x) * 4], 1) << x << "," << y;
}

TEST(Rasteriser, BlitOverABoxTouchesOnlyItsPixels) {
  RasterFixture f;
  auto src = f.texture("src", 20, 10);
  std::vector<std::uint8_t> ramp(src->byteSize());
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
  f.scene.render().driver().upload(*src, ramp);
  auto dst = f.texture("dst", 20, 10);
  f.fill(dst, {0, 0, 1, 1});
  auto quad = std::make_shared<Mesh>("quad");
  // Pixels 5..14 by 2..6, texture coordinates over the same box.
  buildBoxMesh(*quad, {{-0.5, -0.6, 0}, {0.5, 0.4, 0}}, BoxCover::Box, BoxCover::Box);
  f.blit(quad, src, dst);
  const std::array<std::uint8_t, 4> untouched{0, 0, 255, 255};
  const std::vector<std::uint8_t> drawn = f.pixels(dst);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool in = x >= 5 && x < 15 && y >= 2 && y < 7;
      const std::size_t i = (y * 20 + x) * 4;
      const std::uint8_t* want = in ? &ramp[i] : untouched.data();
      ASSERT_EQ(std::memcmp(&drawn[i], want, 4), 0) << x << "," << y;
    }
}

// The row pointer is a shortcut only: where it is given, every texel of the span is the one
// the per-pixel path reads; texture-for-pixel mappings get it, anything doubtful does not.
TEST(Sampler, RowPointerOnlyWhereEveryTexelFollowsInOneRow) {
  CpuImage t(64, 8);
  t.fill({0.5, 0.5, 0.5, 0.5});
  const Sampler s(&t);
  const auto follows = [&](const FragmentSpan& f) {
    const std::uint8_t* row = s.row(f);
    for (int k = 0; row && k < f.count; ++k)
      if (s.at(f, k) != row + k * 4) return false;
    return true;
  };
  const double nan = std::nan("");
  struct Case {
    FragmentSpan span;
    bool fast;
  };
  for (const Case& c : std::vector<Case>{
           {{0.5 / 64, 0.3, 1.0 / 64, 0, 64, nullptr}, true},           // pixel for pixel
           {{10.5 / 64, 0.9, 1.0 / 64, 0, 20, nullptr}, true},          // part of a row
           {{0.5 / 64, 0.3, 1.0 / 64, 1e-9, 64, nullptr}, false},       // not one row
           {{0.5 / 64, 0.3, 1.0 / 64, 0, 65, nullptr}, false},          // past the edge: clamped
           {{-0.5 / 64, 0.3, 1.0 / 64, 0, 4, nullptr}, false},          // before the edge
           {{3.0 / 64, 0.3, 1.0 / 64, 0, 4, nullptr}, false},           // on texel boundaries
           {{0.5 / 64, 0.3, 1.01 / 64, 0, 60, nullptr}, false},         // drifts half a texel
           {{0.5 / 64, 0.3, 0.5 / 64, 0, 10, nullptr}, false},          // two pixels a texel
           {{63.5 / 64, 0.3, -1.0 / 64, 0, 10, nullptr}, false},        // mirrored
           {{nan, 0.3, 1.0 / 64, 0, 4, nullptr}, false},
       }) {
    EXPECT_EQ(s.row(c.span) != nullptr, c.fast) << c.span.u * 64 << " " << c.span.du * 64;
    EXPECT_TRUE(follows(c.span));
  }
  // Spans from many boxes mapped onto textures of many sizes, with steps a hair off.
  for (int w : {1, 3, 7, 64, 207, 1080, 16384}) {
    CpuImage big(w, 1);
    big.fill({1, 1, 1, 1});
    const Sampler b(&big);
    for (int x0 = 0; x0 < std::min(w, 40); ++x0)
      for (double off : {0.0, 1e-12, -1e-12, 1e-7}) {
        const FragmentSpan f{(x0 + 0.5) / w, 0.5, (1 + off) / w, 0, w - x0, nullptr};
        const std::uint8_t* row = b.row(f);
        if (off != 1e-7 || w < 1000) {
          EXPECT_NE(row, nullptr) << w << " " << x0 << " " << off;
        }
        for (int k = 0; row && k < f.count; ++k) ASSERT_EQ(b.at(f, k), row + k * 4) << w << " " << k;
      }
  }
  // Without pixels: transparent black, as at() reads it.
  const CpuImage empty(64, 8);
  const std::uint8_t* zeros = Sampler(&empty).row({0.3, 0.1, 0.7, 0.2, 64, nullptr});
  ASSERT_NE(zeros, nullptr);
  EXPECT_TRUE(std::all_of(zeros, zeros + 64 * 4, [](std::uint8_t b) { return b == 0; }));
}

// A texture blitted onto itself, shifted by a pixel, reads pixel after pixel as the span
// runs (the first pixel spreads), as it always has.
TEST(Rasteriser, BlitOntoItselfReadsPixelByPixel) {
  RasterFixture f;
  auto t = f.texture("t", 8, 1);
  std::vector<std::uint8_t> row(8 * 4, 0);
  for (int x = 0; x < 8; ++x) row[x * 4] = static_cast<std::uint8_t>(10 * x);
  f.scene.render().driver().upload(*t, row);
  auto quad = std::make_shared<Mesh>("quad");
  // One triangle over pixels 1 to 7 of the row, pixel x reading texel x - 1.
  quad->positions = {{-0.75, -1, 0}, {2.75, -1, 0}, {-0.75, 3, 0}};
  quad->uvs = {{0, 0}, {1.75, 0}, {0, 1}};
  quad->addSubMesh({0, 1, 2});
  f.blit(quad, t, t);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(f.at(t, x, 0)[0], 0) << x;
}

TEST(Rasteriser, TexturesComeFromTheBlockThenTheMaterialThenGlobals) {
  RasterFixture f;
  Material* blit = f.scene.render().createMaterial("blit", "blit");
  auto red = f.texture("red", 1, 1), green = f.texture("green", 1, 1), blue = f.texture("blue", 1, 1);
  f.fill(red, {1, 0, 0, 1});
  f.fill(green, {0, 1, 0, 1});
  f.fill(blue, {0, 0, 1, 1});
  auto quad = std::make_shared<Mesh>("quad");
  buildBoxMesh(*quad, {}, BoxCover::Whole, BoxCover::Whole);
  auto target = f.texture("t", 2, 2);
  auto drawWith = [&](const PropertyBlock* block) {
    CommandBuffer b;
    b.setGlobalTexture("_MainTex", blue);
    b.setRenderTarget(target);
    b.drawMesh(quad, Mat4::identity(), blit, 0, 0, block);
    f.run(b);
    return f.at(target, 0, 0);
  };
  EXPECT_EQ(drawWith(nullptr)[2], 255);  // global
  blit->setTexture("_MainTex", green);
  EXPECT_EQ(drawWith(nullptr)[1], 255);  // the material's own
  PropertyBlock block;
  block.setTexture("_MainTex", red);
  EXPECT_EQ(drawWith(&block)[0], 255);  // the block's
}

TEST(Rasteriser, BuffersRunInSubmissionOrderAndBindingsCarryOver) {
  RasterFixture f;
  Material* mat = f.scene.render().createMaterial("m", "value");
  auto a = f.texture("a", 4, 4), copy = f.texture("copy", 2, 2);
  auto quad = std::make_shared<Mesh>("quad");
  buildBoxMesh(*quad, {}, BoxCover::Whole, BoxCover::Whole);
  CommandBuffer first, second, dropped;
  first.setRenderTarget(a);
  first.clearRenderTarget({0, 0, 0, 1});
  mat->setFloat("value", 10);
  first.drawMesh(quad, Mat4::identity(), mat, 0, 1);
  second.copyTexture(a, copy);  // scaled to the smaller texture
  dropped.setRenderTarget(a);
  dropped.clearRenderTarget({1, 1, 1, 1});
  dropped.clear();
  f.scene.render().submit(first);
  f.scene.render().submit(second);
  f.scene.render().submit(dropped);
  f.scene.render().runCommandBuffers();
  EXPECT_EQ(f.at(copy, 1, 1)[0], 10);
  EXPECT_EQ(f.at(a, 0, 0)[1], 0);
  // Unknown shader, missing pass, missing sub-mesh: nothing is drawn.
  Material* unknown = f.scene.render().createMaterial("u", "no_such_shader");
  CommandBuffer none;
  none.setRenderTarget(a);
  none.drawMesh(quad, Mat4::identity(), unknown, 0, 0);
  none.drawMesh(quad, Mat4::identity(), mat, 0, 5);
  none.drawMesh(quad, Mat4::identity(), mat, 3, 0);
  mat->setFloat("value", 99);
  f.run(none);
  EXPECT_EQ(f.at(a, 0, 0)[0], 10);
}

TEST(Rasteriser, AScaledCopyTakesTheTexelUnderEachPixelsCentre) {
  RasterFixture f;
  constexpr int kW = 7, kH = 5;
  CpuImage source(kW, kH);
  std::uint8_t* px = source.writable();
  for (int i = 0; i < kW * kH * 4; ++i) px[i] = static_cast<std::uint8_t>(i * 7 + 3);
  auto from = f.texture("from", kW, kH);
  f.scene.render().driver().upload(*from, {source.data(), source.byteSize()});
  const Sampler sampler(&source);
  struct Size {
    int w, h;
  };
  // Down, up, by ratios that are not whole, along one axis only, to a single pixel.
  for (Size to : {Size{3, 2}, Size{16, 11}, Size{7, 13}, Size{2, 5}, Size{1, 1}, Size{20, 3}}) {
    const std::string name = std::to_string(to.w) + "x" + std::to_string(to.h);
    SCOPED_TRACE(name);
    auto dst = f.texture(name.c_str(), to.w, to.h);
    CommandBuffer b;
    b.copyTexture(from, dst);
    f.run(b);
    std::vector<std::uint8_t> want;
    for (int y = 0; y < to.h; ++y)
      for (int x = 0; x < to.w; ++x) {
        const std::uint8_t* t = sampler.at((x + 0.5) / to.w, (y + 0.5) / to.h);
        want.insert(want.end(), t, t + 4);
      }
    EXPECT_EQ(f.pixels(dst), want);
  }
}

}  // namespace
}  // namespace fxkit
