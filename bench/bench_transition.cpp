// One frame of the sample three-pass transition on the null driver: the progress from the
// timestamp, the inputs and earlier passes' outputs bound, the recorded buffer submitted and
// run; heap allocations per frame counted.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/null_driver.h"
#include "host/catalog.h"
#include "host/package.h"
#include "transition/linear_transition.h"
#include "allocation_counter.h"

namespace fxkit {
namespace {

void BM_TransitionFrameNullDriver(benchmark::State& state) {
  LoadOptions opts;
  opts.driver = DriverKind::Null;
  auto fx = loadPackage(std::filesystem::path(FXKIT_SOURCE_DIR) / "packages/linear-transition", catalogModules(),
                        catalogPackageExtensions(), opts);
  Scene& scene = fx->scene();
  for (const char* name : {kTransitionInput0, kTransitionInput1})
    scene.publishTexture(name, scene.render().textures().create({.name = name, .width = 720, .height = 1280}));
  fx->start();
  fx->frame(0);  // warm: the buffer is recorded, the command slots reach their size
  const long before = allocations.load();
  double progress = 0;
  for (auto _ : state) {
    progress = progress < 1 ? progress + 0.01 : 0;
    scene.setTimestamp(progress);
    fx->frame(0);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  fx->destroy();
}
BENCHMARK(BM_TransitionFrameNullDriver);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
