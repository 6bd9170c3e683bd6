// Fills: every pixel gets the colour, whatever the size and whatever was written before;
// storage that one texture released and another took over starts transparent black.
#include "engine/render/cpu_image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace fxkit {
namespace {

bool allPixels(const CpuImage& t, std::array<std::uint8_t, 4> want) {
  std::vector<std::uint8_t> px;
  t.read(px);
  for (std::size_t i = 0; i < px.size(); i += 4)
    if (std::memcmp(&px[i], want.data(), 4) != 0) return false;
  return true;
}

TEST(CpuImageFill, EveryPixelGetsTheColourAfterAnyWrite) {
  for (auto [w, h] : {std::pair{1, 1}, {3, 1}, {7, 5}, {64, 33}, {0, 4}}) {
    CpuImage t(w, h);
    EXPECT_TRUE(allPixels(t, {0, 0, 0, 0}));
    t.fill({1, 0.5, 0, 1});
    EXPECT_TRUE(allPixels(t, {255, 128, 0, 255})) << w << "x" << h;
    t.fill({1, 1, 1, 1});
    EXPECT_TRUE(allPixels(t, {255, 255, 255, 255}));
    if (w * h == 0) continue;
    t.writable(w - 1, h - 1)[2] = 7;
    t.fill({1, 1, 1, 1});
    EXPECT_TRUE(allPixels(t, {255, 255, 255, 255})) << "a write makes the next fill count";
    t.writable()[0] = 9;
    t.fill({1, 1, 1, 1});
    EXPECT_EQ(t.data()[0], 255);
    t.resize(w, h);
    t.fill({0, 0, 0, 0});
    EXPECT_TRUE(allPixels(t, {0, 0, 0, 0}));
  }
}

TEST(CpuImageStorage, ReusedStorageStartsClearAndAssignWritesEverything) {
  for (int round = 0; round < 3; ++round) {
    {
      CpuImage used(16, 16);
      used.fill({1, 0, 1, 1});
      CpuImage other(16, 16);
      other.writable(3, 3)[0] = 200;
    }
    CpuImage fresh(16, 16);
    fresh.writable(0, 0)[1] = 1;  // takes storage: the rest must read clear
    fresh.writable(0, 0)[1] = 0;
    EXPECT_TRUE(allPixels(fresh, {0, 0, 0, 0}));
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 77);
    CpuImage copied(16, 16);
    copied.assign(rgba.data());
    EXPECT_TRUE(allPixels(copied, {77, 77, 77, 77}));
  }
}

// A stroke on a large photo releases two layer-sized scratch images while the layer stays:
// both must be kept for the next stroke, however large the layer, and let go with the layer.
TEST(CpuImageStorage, PoolKeepsTwoImagesOfTheLargestInUse) {
  constexpr int kW = 4000, kH = 3000;  // 48 MB each: two are more than the smallest bound
  const std::size_t bytes = std::size_t{kW} * kH * 4;
  auto layer = std::make_unique<CpuImage>(kW, kH);
  layer->fill({0.5, 0.5, 0.5, 1});
  for (int stroke = 0; stroke < 2; ++stroke) {
    const std::size_t pooled = CpuImage::pooledBytes();
    CpuImage cache(kW, kH), coverage(kW, kH);
    cache.assign(layer->data());
    coverage.writable(0, 0)[0] = 255;
    if (stroke == 1) {
      EXPECT_EQ(pooled - CpuImage::pooledBytes(), 2 * bytes) << "the kept pair was taken";
    }
  }
  EXPECT_GE(CpuImage::pooledBytes(), 2 * bytes);
  layer.reset();
  EXPECT_LT(CpuImage::pooledBytes(), 2 * bytes) << "the bound follows the images in use";
}

}  // namespace
}  // namespace fxkit
