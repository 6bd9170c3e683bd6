// The studio's view after a change: the recorded steps (N slider moves, an event and a frame
// each) run afresh on the sample photo, with the trace kept for the page and the picture
// encoded as PNG. The floor runs the same steps as `fxkit render --scenario` runs them, untraced,
// the picture read back and encoded the same way: what the studio adds is the trace.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/assets/png_file.h"
#include "host/render_photo.h"
#include "host/scenario.h"
#include "host/studio/studio_session.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

const fs::path kPackage = fs::path(FXKIT_SOURCE_DIR) / "packages/combined-adjustment";
const fs::path kPhoto = fs::path(FXKIT_SOURCE_DIR) / "examples/photos/sample.png";

StudioSetup setup() {
  StudioSetup s;
  s.package = kPackage;
  s.outDir = fs::temp_directory_path();
  s.photo = std::get<PhotoFile>(openPhoto(kPhoto));
  return s;
}

void BM_StudioView(benchmark::State& state) {
  StudioSession session(setup());
  for (int i = 0; i < state.range(0); ++i) session.sendEvent("contrast_intensity", 0.01 * i);
  for (auto _ : state) {
    // The same filter again: the steps run afresh, as after any change.
    if (session.setFilter({}, false)) state.SkipWithError("the run failed");
    benchmark::DoNotOptimize(session.view().png.data());
  }
  state.counters["traceLines"] = static_cast<double>(session.view().trace.size());
}
BENCHMARK(BM_StudioView)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_StudioViewFloor(benchmark::State& state) {
  StudioSession session(setup());
  for (int i = 0; i < state.range(0); ++i) session.sendEvent("contrast_intensity", 0.01 * i);
  const Json doc = session.scenario();
  const PhotoFile photo = std::get<PhotoFile>(openPhoto(kPhoto));
  for (auto _ : state) {
    Scenario s = loadScenario(doc, fs::temp_directory_path() / "studio.json");
    if (placePhoto(*s.fx, photo)) state.SkipWithError("the photo failed");
    runScenarioUntraced(s);
    RenderContext& render = s.fx->scene().render();
    const Texture& out = *render.output();
    benchmark::DoNotOptimize(encodePng(out.width(), out.height(), render.readPixels(out)));
  }
}
BENCHMARK(BM_StudioViewFloor)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
