// One grown frame of a cutout brush stroke on a 1080 × 1920 layer: the new segment's update,
// render (coverage and composite) and the run of its command buffer. The segment covers about
// 1% of the layer in the first case and all of it in the second; the cost follows the box.
#include <benchmark/benchmark.h>

#include "brush/canvas_section.h"
#include "brush/family.h"
#include "engine/brush_system.h"
#include "engine/cpu_driver.h"
#include "host/catalog.h"

namespace {

using namespace fxkit;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kStepPx = 157;  // segment length: with the brush's cap, a 207 × 100 box

void grownFrame(benchmark::State& state, double brushPx) {
  Scene scene;
  auto shaders = std::make_shared<ShaderRegistry>();
  registerBrushShaders(*shaders);
  scene.setDriver(std::make_unique<CpuDriver>(shaders));
  CanvasSetup setup;
  setup.entity = scene.createEntity("Canvas");
  setup.layer = makeRenderTexture("layer", kWidth, kHeight);
  setup.blitMaterial = scene.createMaterial("blit", "blit");
  setup.brush.material = scene.createMaterial("cutoutBrush", "cutout_brush");
  setup.brush.material->setPassCount(2);
  setup.brush.baseResolution = kWidth;
  setup.brush.strokeSize.number = brushPx / kWidth;
  const ClassEntry& cls = *catalogModules().find("brush/cutout-brush")->findClass("stroke_lua");
  BrushSystem brush(scene);
  StrokeCanvas& canvas = brush.addCanvas(std::move(setup), strokeHooksFactory(cls, "scripts/stroke", {}));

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

}  // namespace

BENCHMARK_MAIN();
