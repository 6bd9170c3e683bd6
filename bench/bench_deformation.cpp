// One liquify drag move of 10 000 pixels at brush radius 100: the split into 100 touch
// segments, each sent to the liquefy feature.
#include <benchmark/benchmark.h>

#include "deformation/liquify.h"
#include "engine/legacy/legacy_runtime.h"
#include "foundation/legacy_controller.h"

namespace fxkit {
namespace {

void BM_LiquifyMoveOf10000PixelsAtRadius100(benchmark::State& state) {
  Scene scene;
  scene.setInputSize(10000, 10000);
  auto& runtime = scene.addService(std::make_unique<LegacyRuntime>(scene));
  auto* feature =
      featureCast<LiquefyFeature>(runtime.declare(FeatureKind::Liquefy, "ManualLiquefy/"));
  LegacyContext ctx(scene);
  Liquify c;
  deliver(c, ctx, Handler::EffectEvent, {0});
  deliver(c, ctx, Handler::NodeUpdate, {"", "internal_manual_liquefy_radius", 0.0});
  const ValueList begin{0, 0.0, 0.5}, move{4, 1.0, 0.5};
  std::int64_t n = 0;
  for (auto _ : state) {
    deliver(c, ctx, Handler::ManipulateEvent, begin);
    deliver(c, ctx, Handler::ManipulateEvent, move);
    if (++n % 1000 == 0) feature->clearSegments();  // keeps memory flat; not the move's cost
  }
  state.counters["segments/move"] =
      static_cast<double>(feature->callCount() - 1) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LiquifyMoveOf10000PixelsAtRadius100);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
