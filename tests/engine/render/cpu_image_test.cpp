// Fills: every pixel gets the colour, whatever the size and whatever was written before;
// storage that one texture released and another took over starts transparent black.
#include "engine/render/cpu_image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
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

}  // namespace
}  // namespace fxkit
