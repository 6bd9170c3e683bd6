// Fills: every pixel gets the colour, whatever the size, and skipping a fill to the colour a
// texture already holds never skips one after a write.
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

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

}  // namespace
}  // namespace fxkit
