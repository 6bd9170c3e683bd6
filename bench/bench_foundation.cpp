// One host event through a slider bridge to its material write, and one frame of a scene of
// 100 controllers.
#include <benchmark/benchmark.h>

#include "foundation/event.h"
#include "foundation/module.h"
#include "foundation/seek_mode.h"
#include "foundation/slider_bridge.h"
#include "host/catalog.h"
#include "host/effect_instance.h"
#include "host/package.h"

namespace fxkit {
namespace {

void BM_BridgeEvent(benchmark::State& state) {
  auto fx = loadPackage(FXKIT_SOURCE_DIR "/packages/brightness-v2", catalogModules(), catalogPackageExtensions());
  fx->start();
  const Event e = setIntensity("intensity", 0.7);
  // The entity lookups stay outside the timed loop, so an iteration measures just the onEvent
  // call; the cast below relies on the Host slot holding a HostComponent.
  Controller* bridge = controllerOf(fx->scene().find("ImageBusinessSlider"));
  auto* hc = static_cast<HostComponent*>(fx->scene().find("ImageBusinessSlider")->get(ComponentKind::Host));
  for (auto _ : state) {
    bridge->onEvent(*hc, e);
    // Makes the compiler treat pending memory writes as observable, so it cannot drop the work
    // being timed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BridgeEvent);

// Same package and event as BM_BridgeEvent, but entering through sendEvent, so the gap between the
// two results is the cost of the instance's delivery.
void BM_BridgeEventThroughInstance(benchmark::State& state) {
  auto fx = loadPackage(FXKIT_SOURCE_DIR "/packages/brightness-v2", catalogModules(), catalogPackageExtensions());
  fx->start();
  const Event e = setIntensity("intensity", 0.7);
  for (auto _ : state) {
    fx->sendEvent(e);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BridgeEventThroughInstance);

void BM_Frame100Controllers(benchmark::State& state) {
  EffectInstance fx;
  // Static, so the entry whose address goes to addController below outlives fx; all 100
  // controllers, on entities C0 to C99, share it.
  static const ClassEntry clock = classEntry<SeekClock>([] { return std::make_unique<SeekClock>(); });
  Material* m = fx.scene().render().createMaterial("pass0");
  Entity* pass = fx.scene().createEntity("Pass0");
  fx.scene().attach(pass->add(std::make_unique<MeshRenderer>()), m);
  for (int i = 0; i < 100; ++i) {
    auto* hc = fx.scene().createEntity("C" + std::to_string(i))->add(std::make_unique<HostComponent>());
    fx.addController(hc, &clock);
  }
  fx.start();
  for (auto _ : state) {
    // The scene is not rebuilt between iterations: each frame continues from the state the
    // previous one left.
    fx.frame(0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Frame100Controllers);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
