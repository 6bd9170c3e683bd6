/*
 * Checks the box helpers and the software rasteriser by comparing coordinates and bytes on small
 * targets. Box tests call the helpers directly; rasteriser tests record draws in a CommandBuffer,
 * submit it to a Scene and read the target's bytes. Draws take effect when the buffers run, so
 * pixels are read after that step, not after recording.
 */
#include "engine/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/box_util.h"
#include "engine/cpu_driver.h"
#include "engine/scene.h"

namespace fxkit {
namespace {

// Adds one to the red byte of every pixel a draw covers: shows holes and double hits.
FragmentProgram countPass(const ShaderInputs&) {
  // The count builds on what the target already holds, and the byte wraps to 0 after 255.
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
    // A pass is picked by its place in this list; the same function stands twice so that a test
    // can draw pass 1.
    reg->add({"value", {valuePass, valuePass}});
    scene.setDriver(std::make_unique<CpuDriver>(reg));
  }
  void run(const CommandBuffer& b) {
    scene.submit(b);
    scene.runCommandBuffers();
  }
  Scene scene;
};

TEST(BoxUtility, AlignWidensToWholePixelsOnTheCanvas) {
  struct Case {
    Box in;
    Vec2 res;
    Box out;
  };
  // An edge in pixels is (coordinate + 1) * resolution, rounded down for min and up for max: -0.55
  // gives 4.5, so 4, which is -0.6; 0.31 gives 13.1, so 14, which is 0.4.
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
  // A NaN corner with a zero resolution must still give an extent of zero pixels.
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
  // Texture coordinates follow (p + 1) / 2, so x from -0.5 to 0.5 becomes 0.25 to 0.75. Vertices 0
  // and 2 are the min and max corners.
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
  Material* mat = f.scene.createMaterial("m", "count");
  auto target = makeRenderTexture("t", 37, 23);
  auto fan = std::make_shared<Mesh>("fan");
  // A fan of six triangles around an off-grid centre, covering the whole target.
  fan->positions = {{0.137, -0.211, 0}, {-1, -1, 0}, {0.3, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-0.4, 1, 0}, {-1, 1, 0}};
  fan->uvs.resize(7);
  fan->addSubMesh({0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1});
  CommandBuffer b;
  b.setRenderTarget(target);
  b.drawMesh(fan, Mat4::identity(), mat, 0, 0);
  f.run(b);
  // No clear is recorded, so the count relies on a new texture starting at zero. A pixel on a
  // shared edge would read 2 if both triangles claimed it and 0 if neither did.
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(target->pixel(x, y)[0], 1) << x << "," << y;
}

TEST(Rasteriser, BlitOverABoxTouchesOnlyItsPixels) {
  RasterFixture f;
  Material* blit = f.scene.createMaterial("blit", "blit");
  auto src = makeRenderTexture("src", 20, 10);
  // The byte wraps at 256, so the pattern repeats after 64 pixels, but direct neighbours differ
  // and a shift by one pixel shows.
  for (std::size_t i = 0; i < src->pixels().size(); ++i) src->pixels()[i] = static_cast<std::uint8_t>(i);
  auto dst = makeRenderTexture("dst", 20, 10);
  dst->fill({0, 0, 1, 1});
  auto quad = std::make_shared<Mesh>("quad");
  // Pixels 5..14 by 2..6, texture coordinates over the same box.
  buildBoxMesh(*quad, {{-0.5, -0.6, 0}, {0.5, 0.4, 0}}, BoxCover::Box, BoxCover::Box);
  PropertyBlock block;
  block.setTexture("_MainTex", src);
  CommandBuffer b;
  b.setRenderTarget(dst);
  b.drawMesh(quad, Mat4::identity(), blit, 0, 0, &block);
  f.run(b);
  const std::array<std::uint8_t, 4> untouched{0, 0, 255, 255};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // In x, (-0.5 + 1) * 10 = 5 and (0.5 + 1) * 10 = 15, the upper bound left out. Texture
      // coordinates 0.25 to 0.75 span the same 5 to 15 of the source, so each pixel takes the
      // texel at its own position.
      const bool in = x >= 5 && x < 15 && y >= 2 && y < 7;
      const std::uint8_t* want = in ? src->pixel(x, y) : untouched.data();
      ASSERT_EQ(std::memcmp(dst->pixel(x, y), want, 4), 0) << x << "," << y;
    }
}

TEST(Rasteriser, TexturesComeFromTheBlockThenTheMaterialThenGlobals) {
  RasterFixture f;
  Material* blit = f.scene.createMaterial("blit", "blit");
  auto red = makeRenderTexture("red", 1, 1), green = makeRenderTexture("green", 1, 1),
       blue = makeRenderTexture("blue", 1, 1);
  red->fill({1, 0, 0, 1});
  green->fill({0, 1, 0, 1});
  blue->fill({0, 0, 1, 1});
  auto quad = std::make_shared<Mesh>("quad");
  buildBoxMesh(*quad, {}, BoxCover::Whole, BoxCover::Whole);
  auto target = makeRenderTexture("t", 2, 2);
  // The target is reused without a clear, so each draw must replace the last colour. The three
  // textures light different bytes, which tells the winning source.
  auto drawWith = [&](const PropertyBlock* block) {
    CommandBuffer b;
    b.setGlobalTexture("_MainTex", blue);
    b.setRenderTarget(target);
    b.drawMesh(quad, Mat4::identity(), blit, 0, 0, block);
    f.run(b);
    return target->pixel(0, 0);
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
  Material* mat = f.scene.createMaterial("m", "value");
  auto a = makeRenderTexture("a", 4, 4), copy = makeRenderTexture("copy", 2, 2);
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
  f.scene.submit(first);
  f.scene.submit(second);
  f.scene.submit(dropped);
  // One run handles all three buffers; the copy holds 10 because the draw in first precedes the
  // copy in second.
  f.scene.runCommandBuffers();
  EXPECT_EQ(copy->pixel(1, 1)[0], 10);
  // White would leave 255 in green; 0 shows that the commands removed by clear() did not run.
  EXPECT_EQ(a->pixel(0, 0)[1], 0);
  // Unknown shader, missing pass, missing sub-mesh: nothing is drawn.
  Material* unknown = f.scene.createMaterial("u", "no_such_shader");
  CommandBuffer none;
  none.setRenderTarget(a);
  none.drawMesh(quad, Mat4::identity(), unknown, 0, 0);
  none.drawMesh(quad, Mat4::identity(), mat, 0, 5);
  none.drawMesh(quad, Mat4::identity(), mat, 3, 0);
  // Differs from the 10 already in the target, so a draw that used the material's current value
  // would show.
  mat->setFloat("value", 99);
  f.run(none);
  EXPECT_EQ(a->pixel(0, 0)[0], 10);
}

}  // namespace
}  // namespace fxkit
