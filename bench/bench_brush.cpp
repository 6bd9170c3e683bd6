// The cutout brush on a 1080 × 1920 layer. A grown frame: the new segment's update, render
// (coverage and composite) and the run of its command buffer; the segment covers about 1% of
// the layer in the first case and all of it in the second. Undo plus redo of a finished
// stroke's box, a stroke's start (its first frame) and a whole stroke on a large photo. Beside
// each, a plain loop that does the same pixel work (the floor), so the ratio is read from one
// run; the grown frames also have a tight floor that makes the engine's very bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "brush_bench.h"
#include "engine/render/cpu_driver.h"
#include "engine/services/algorithm_graph.h"
#include "host/catalog.h"

namespace {

using namespace fxkit;
using bench::CutoutCanvas;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kStepPx = 157;  // segment length: with the brush's cap, a 207 × 100 box

void grownFrame(benchmark::State& state, double brushPx) {
  CutoutCanvas c(kWidth, kHeight, brushPx);
  StrokeCanvas& canvas = *c.canvas;
  BrushSystem& brush = c.brush;
  const Vec2 a{0.5, 0.5}, b{0.5 + kStepPx / kWidth, 0.5};
  canvas.begin(a);
  brush.frame(1.0 / 30);  // the first segment also saves the layer: not measured
  bool toB = true;
  for (auto _ : state) {
    canvas.move(toB ? b : a);
    toB = !toB;
    brush.frame(1.0 / 30);
  }
  const Box& box = canvas.strokes()[0]->dirtyRect();
  const double w = std::min((box.max.x - box.min.x) * kWidth / 2, double(kWidth));
  const double h = std::min((box.max.y - box.min.y) * kHeight / 2, double(kHeight));
  state.counters["boxShareOfLayer"] = w * h / (double(kWidth) * kHeight);
}

void BM_GrownFrameSegmentOnePercent(benchmark::State& state) { grownFrame(state, 100); }
void BM_GrownFrameSegmentWholeLayer(benchmark::State& state) { grownFrame(state, 2300); }

BENCHMARK(BM_GrownFrameSegmentOnePercent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrownFrameSegmentWholeLayer)->Unit(benchmark::kMicrosecond);

// The floor of a grown frame: over a box of w × h pixels, the coverage test of every pixel
// (texture coordinates affine along the row, the unit disc) into an RGBA8 coverage image,
// then the composite of the saved layer plus the coverage's alpha, saturated, into the layer.
void brushFloor(benchmark::State& state, int w, int h) {
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
  std::vector<std::uint32_t> layer(n, 0), saved(n, 0x28282828), coverage(n, 0);
  const double du = 2.0 / w, dv = 2.0 / h;
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) {
      std::uint32_t* c = &coverage[static_cast<std::size_t>(y) * kWidth];
      const double v = -1 + (y + 0.5) * dv;
      for (int x = 0; x < w; ++x) {
        const double u = -1 + (x + 0.5) * du;
        if (u * u + v * v <= 1) c[x] = 0xffffffff;
      }
    }
    for (int y = 0; y < h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kWidth;
      const auto* a = reinterpret_cast<const std::uint8_t*>(&saved[row]);
      const auto* c = reinterpret_cast<const std::uint8_t*>(&coverage[row]);
      auto* d = reinterpret_cast<std::uint8_t*>(&layer[row]);
      for (int x = 0; x < w; ++x)
        for (int i = 0; i < 4; ++i)
          d[x * 4 + i] = static_cast<std::uint8_t>(std::min(255, a[x * 4 + i] + c[x * 4 + 3]));
    }
    benchmark::ClobberMemory();
  }
}
void BM_BrushFloorOnePercent(benchmark::State& state) {
  brushFloor(state, 207, 100);
}
void BM_BrushFloorWholeLayer(benchmark::State& state) {
  brushFloor(state, kWidth, kHeight);
}
BENCHMARK(BM_BrushFloorOnePercent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushFloorWholeLayer)->Unit(benchmark::kMicrosecond);

// The tight floor of a grown frame: the same segment as the benchmark's (157 pixels along
// the row, a round end of the brush's radius), one span fill per row and the saturating
// composite of the box, with the engine's bytes (held equal by a test).
void brushTightFloor(benchmark::State& state, int brushPx) {
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<std::uint8_t> layer(n, 0), saved(n, 0x28), coverage(n, 0);
  const int x = kWidth / 2, y = kHeight / 2, step = static_cast<int>(kStepPx), r = brushPx / 2;
  bool toB = true;
  for (auto _ : state) {
    // The segments alternate in direction, as the benchmark's moves do.
    const bench::SegmentFloor f{kWidth, kHeight, toB ? x : x + step, toB ? x + step : x, y, r};
    toB = !toB;
    f(layer.data(), saved.data(), coverage.data());
    benchmark::ClobberMemory();
  }
}
void BM_BrushTightFloorOnePercent(benchmark::State& state) { brushTightFloor(state, 100); }
void BM_BrushTightFloorWholeLayer(benchmark::State& state) { brushTightFloor(state, 2300); }
BENCHMARK(BM_BrushTightFloorOnePercent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushTightFloorWholeLayer)->Unit(benchmark::kMicrosecond);

// A finished stroke of two segments (a 207 × 211 box, about 43 700 pixels), undone and redone:
// two frames, each drawing a crop back over the box, and the frame after each.
void BM_UndoRedoBox(benchmark::State& state) {
  CutoutCanvas c(kWidth, kHeight, 100);
  const Vec2 a{0.5, 0.5}, b{0.5 + kStepPx / kWidth, 0.5}, d{b.x, 0.5 + 73.0 / kHeight};
  c.canvas->begin(a);
  c.canvas->move(b);
  c.brush.frame(1.0 / 30);
  c.canvas->move(d);
  c.canvas->end();
  for (int f = 0; f < 3; ++f) c.brush.frame(1.0 / 30);
  for (auto _ : state) {
    c.canvas->undo();
    c.brush.frame(1.0 / 30);
    c.brush.frame(1.0 / 30);
    c.canvas->redo();
    c.brush.frame(1.0 / 30);
    c.brush.frame(1.0 / 30);
  }
  const Box& box = c.canvas->strokes()[0]->boundingBox();
  state.counters["boxPixels"] =
      (box.max.x - box.min.x) * kWidth / 2 * (box.max.y - box.min.y) * kHeight / 2;
}
BENCHMARK(BM_UndoRedoBox)->Unit(benchmark::kMicrosecond);

// The floor of undo plus redo: two copies of a 207 × 211 crop into the layer, row by row.
void BM_UndoRedoBoxFloor(benchmark::State& state) {
  constexpr int w = 207, h = 211;
  std::vector<std::uint8_t> layer(static_cast<std::size_t>(kWidth) * kHeight * 4, 0),
      crop(w * h * 4, 9);
  for (auto _ : state) {
    for (int copy = 0; copy < 2; ++copy)
      for (int y = 0; y < h; ++y)
        std::memcpy(&layer[(static_cast<std::size_t>(y + 800) * kWidth + 400) * 4],
                    &crop[y * w * 4], w * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UndoRedoBoxFloor)->Unit(benchmark::kMicrosecond);

// A stroke's start: its begin (the controller's textures) and its first frame (the coverage
// cleared, the layer saved, the first segment drawn), with a 100-pixel brush.
void BM_StrokeStart(benchmark::State& state) {
  CutoutCanvas c(kWidth, kHeight, 100);
  const Vec2 a{0.5, 0.5}, b{0.5 + kStepPx / kWidth, 0.5};
  for (auto _ : state) {
    c.canvas->begin(a);
    c.canvas->move(b);
    c.brush.frame(1.0 / 30);
    state.PauseTiming();
    c.canvas->end();
    for (int f = 0; f < 3; ++f) c.brush.frame(1.0 / 30);
    c.canvas->undo();
    c.brush.frame(1.0 / 30);
    c.brush.frame(1.0 / 30);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StrokeStart)->Unit(benchmark::kMicrosecond);

// The floor of a stroke's start: a layer-sized coverage image cleared, the layer copied into
// a layer-sized cache, and the segment's floor (a 207 × 100 box). The buffers are made once:
// the floor leaves out what allocation costs.
void BM_StrokeStartFloor(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<std::uint8_t> layer(n, 7), cache(n, 1), output(n, 1);
  for (auto _ : state) {
    std::memset(output.data(), 0, n);
    std::memcpy(cache.data(), layer.data(), n);
    for (int y = 0; y < 100; ++y) {
      std::uint8_t* d = &layer[(static_cast<std::size_t>(y + 900) * kWidth + 400) * 4];
      const std::uint8_t* a = &cache[(static_cast<std::size_t>(y + 900) * kWidth + 400) * 4];
      std::memset(&output[(static_cast<std::size_t>(y + 900) * kWidth + 400) * 4], 255, 207 * 4);
      for (int x = 0; x < 207 * 4; ++x) d[x] = static_cast<std::uint8_t>(std::min(255, a[x] + 255));
    }
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrokeStartFloor)->Unit(benchmark::kMicrosecond);

// One stroke on a large photo, the canvas warm: begun, moved, ended and drawn (its layer-sized
// coverage cleared and the layer saved into its layer-sized cache, then one segment and the
// crops), and the frame after it.
void BM_StrokeOnLayer(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  CutoutCanvas c(w, h, 100);
  const Vec2 a{0.5, 0.5}, b{0.5 + kStepPx / w, 0.5};
  auto stroke = [&] {
    c.canvas->begin(a);
    c.canvas->move(b);
    c.canvas->end();
    c.brush.frame(1.0 / 30);
    c.brush.frame(1.0 / 30);
  };
  stroke();
  for (auto _ : state) stroke();
}
BENCHMARK(BM_StrokeOnLayer)->Args({4000, 3000})->Args({8000, 6000})->Unit(benchmark::kMillisecond);

// Its floor: the same bytes cleared and copied into buffers made once.
void BM_StrokeOnLayerFloor(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<std::uint8_t> layer(n, 7), cache(n, 1), coverage(n, 1);
  for (auto _ : state) {
    std::memset(coverage.data(), 0, n);
    std::memcpy(cache.data(), layer.data(), n);
    benchmark::DoNotOptimize(coverage.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrokeOnLayerFloor)->Args({4000, 3000})->Args({8000, 6000})->Unit(benchmark::kMillisecond);

// A frame with nothing to draw, after N finished strokes: its cost must not follow N.
void BM_IdleFrameHistory(benchmark::State& state) {
  CutoutCanvas c(256, 256, 10);
  for (int i = 0; i < state.range(0); ++i) {
    const double y = 0.1 + 0.8 * i / 100.0;
    c.canvas->begin({0.2, y});
    c.canvas->move({0.8, y});
    c.canvas->end();
    for (int f = 0; f < 3; ++f) c.brush.frame(1.0 / 30);
  }
  for (auto _ : state) c.brush.frame(1.0 / 30);
  state.counters["strokes"] = static_cast<double>(c.canvas->strokes().size());
}
BENCHMARK(BM_IdleFrameHistory)->Arg(1)->Arg(100);

// The automatic cutout's composite of the matting result, whose box is about 10% of the
// layer: the frame that finds the result, composites its mask over the box, makes the crops
// and releases the stroke's drawing resources. Each stroke is painted and fed untimed.
void BM_AutoCutoutCompositeTenPercent(benchmark::State& state) {
  CutoutCanvas c(kWidth, kHeight, 100, {"brush/auto-cutout", "stroke_lua", "auto_cutout_brush"});
  auto mask = std::make_shared<ImageBuffer>();
  mask->width = 256;
  mask->height = 455;
  mask->channels = 1;
  mask->pixels.assign(static_cast<std::size_t>(mask->width) * mask->height, 200);
  AlgorithmResult result;
  result.images.emplace("mask", mask);
  result.box = Box{{-0.3, -0.3, 0}, {0.33, 0.33, 0}};
  algorithmGraph(c.scene).setResult(c.scene.effectName, "interactive_matting_0", 0, result);
  for (auto _ : state) {
    state.PauseTiming();
    c.canvas->begin({0.5, 0.5});
    c.canvas->move({0.55, 0.5});
    c.canvas->end();
    c.brush.frame(1.0 / 30);  // drawn and fed; the finish is called after it
    state.ResumeTiming();
    c.brush.frame(1.0 / 30);
  }
  const Box& box = c.canvas->strokes().back()->boundingBox();
  state.counters["boxShareOfLayer"] = (box.max.x - box.min.x) * (box.max.y - box.min.y) / 4;
}
BENCHMARK(BM_AutoCutoutCompositeTenPercent)->Unit(benchmark::kMicrosecond);

// The inpainting pen's sub-stroke rendering of a 20-segment stroke in progress: the range's
// coverage, the box restored and re-composited, run through a frame.
void BM_SubStrokeRenderTwentySegments(benchmark::State& state) {
  CutoutCanvas c(kWidth, kHeight, 100, {"brush/inpainting-pen", "stroke_default", "inpaint_pen"});
  c.canvas->begin({0.2, 0.3});
  c.brush.frame(1.0 / 30);
  for (int i = 1; i < 20; ++i) {
    c.canvas->move({0.2 + 0.03 * i, 0.3 + 0.01 * i});
    c.brush.frame(1.0 / 30);
  }
  for (auto _ : state) {
    c.canvas->subStrokeRender(0, 19, false);
    c.brush.frame(1.0 / 30);
  }
  const Box& box = c.canvas->strokes()[0]->dirtyRect();
  state.counters["boxShareOfLayer"] = (box.max.x - box.min.x) * (box.max.y - box.min.y) / 4;
}
BENCHMARK(BM_SubStrokeRenderTwentySegments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
