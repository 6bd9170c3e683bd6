// One grown frame of a cutout brush stroke on a 1080 × 1920 layer: the new segment's update,
// render (coverage and composite) and the run of its command buffer. The segment covers about
// 1% of the layer in the first case and all of it in the second; the cost follows the box.
#include <benchmark/benchmark.h>

#include "brush/modules.h"
#include "engine/brush_system.h"
#include "engine/raster.h"
#include "host/brush_package.h"
#include "host/catalog.h"

namespace {

using namespace fxkit;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kStepPx = 157;  // segment length: with the brush's cap, a 207 × 100 box

// A cutout brush canvas over a layer of the given size, driven by its own brush system.
struct CutoutCanvas {
  CutoutCanvas(int width, int height, double brushPx) {
    auto shaders = std::make_shared<ShaderRegistry>();
    registerBrushShaders(*shaders);
    scene.setBackend(std::make_unique<CpuBackend>(shaders));
    CanvasSetup setup;
    setup.entity = scene.createEntity("Canvas");
    setup.layer = makeRenderTexture("layer", width, height);
    setup.blitMaterial = scene.createMaterial("blit", "blit");
    setup.brush.material = scene.createMaterial("cutoutBrush", "cutout_brush");
    setup.brush.material->setPassCount(2);
    setup.brush.baseResolution = width;
    setup.brush.strokeSize.number = brushPx / width;
    const ClassEntry& cls = *catalogModules().find("brush/cutout-brush")->findClass("stroke_lua");
    canvas = &brush.addCanvas(std::move(setup), strokeHooksFactory(cls, "scripts/stroke", {}));
  }
  Scene scene;
  BrushSystem brush{scene};
  StrokeCanvas* canvas = nullptr;
};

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

}  // namespace

BENCHMARK_MAIN();
