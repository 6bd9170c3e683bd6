// The brush benchmarks' tight floor does the engine's pixel work and nothing else: its bytes
// must be the real path's, or the ratio to it means nothing.
#include <gtest/gtest.h>

#include <vector>

#include "../../bench/brush_bench.h"

namespace fxkit {
namespace {

TEST(BrushTightFloor, SegmentFloorMakesTheLayerTheEngineMakes) {
  struct Case {
    int width, height, brushPx, step;
  };
  // The benchmarks' own segments (a 1 % box and one over the whole layer), and a layer the
  // brush's round end runs off.
  for (const Case& k : {Case{1080, 1920, 100, 157}, Case{1080, 1920, 2300, 157}, Case{102, 78, 60, 23}}) {
    bench::CutoutCanvas c(k.width, k.height, k.brushPx);
    const std::size_t n = static_cast<std::size_t>(k.width) * k.height * 4;
    std::vector<std::uint8_t> saved(n);
    for (std::size_t i = 0; i < n; ++i) saved[i] = static_cast<std::uint8_t>((i * 37 + i / 251) % 256);
    c.scene.render().driver().upload(*c.canvas->layer(), saved);
    const int x = k.width / 2, y = k.height / 2;
    c.canvas->begin({0.5, 0.5});
    c.brush.frame(1.0 / 30);
    c.canvas->move({0.5 + double(k.step) / k.width, 0.5});
    c.brush.frame(1.0 / 30);
    const std::vector<std::uint8_t> engine = c.scene.render().readPixels(*c.canvas->layer());

    std::vector<std::uint8_t> layer = saved, coverage(n, 0);
    bench::SegmentFloor{k.width, k.height, x, x, y, k.brushPx / 2}(layer.data(), saved.data(), coverage.data());
    bench::SegmentFloor{k.width, k.height, x, x + k.step, y, k.brushPx / 2}(layer.data(), saved.data(),
                                                                            coverage.data());
    ASSERT_EQ(layer.size(), engine.size());
    std::size_t differ = 0, first = n;
    for (std::size_t i = 0; i < n; ++i)
      if (layer[i] != engine[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << k.width << "x" << k.height << " brush " << k.brushPx << ": first at pixel "
                          << first / 4 % k.width << "," << first / 4 / k.width;
    EXPECT_NE(layer, saved) << "the segment drew something";
  }
}

}  // namespace
}  // namespace fxkit
