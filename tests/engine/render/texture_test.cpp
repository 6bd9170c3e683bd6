// Fills: every pixel gets the colour, whatever the size and whatever was written before;
// storage that one texture released and another took over starts transparent black.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace fxkit {
namespace {

bool allPixels(const Texture& t, std::array<std::uint8_t, 4> want) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (std::memcmp(t.pixel(x, y), want.data(), 4) != 0) return false;
  return true;
}

TEST(TextureFill, EveryPixelGetsTheColourAfterAnyWrite) {
  for (auto [w, h] : {std::pair{1, 1}, {3, 1}, {7, 5}, {64, 33}, {0, 4}}) {
    Texture t("t", w, h);
    EXPECT_TRUE(allPixels(t, {0, 0, 0, 0}));
    t.fill({1, 0.5, 0, 1});
    EXPECT_TRUE(allPixels(t, {255, 128, 0, 255})) << w << "x" << h;
    t.fill({1, 1, 1, 1});
    EXPECT_TRUE(allPixels(t, {255, 255, 255, 255}));
    if (w * h == 0) continue;
    t.pixel(w - 1, h - 1)[2] = 7;
    t.fill({1, 1, 1, 1});
    EXPECT_TRUE(allPixels(t, {255, 255, 255, 255})) << "a write makes the next fill count";
    t.pixels()[0] = 9;
    t.fill({1, 1, 1, 1});
    EXPECT_EQ(t.pixel(0, 0)[0], 255);
    t.resize(w, h);
    t.fill({0, 0, 0, 0});
    EXPECT_TRUE(allPixels(t, {0, 0, 0, 0}));
  }
}

TEST(TextureStorage, ReusedStorageStartsClearAndAssignWritesEverything) {
  for (int round = 0; round < 3; ++round) {
    {
      Texture used("used", 16, 16);
      used.fill({1, 0, 1, 1});
      Texture other("other", 16, 16);
      other.pixel(3, 3)[0] = 200;
    }
    Texture fresh("fresh", 16, 16);
    fresh.pixel(0, 0)[1] = 1;  // takes storage: the rest must read clear
    fresh.pixel(0, 0)[1] = 0;
    EXPECT_TRUE(allPixels(fresh, {0, 0, 0, 0}));
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 77);
    Texture copied("copied", 16, 16);
    copied.assign(rgba.data());
    EXPECT_TRUE(allPixels(copied, {77, 77, 77, 77}));
  }
}

}  // namespace
}  // namespace fxkit
