// One host event through a slider bridge to its material write; one frame of a scene of 100
// controllers beside a plain loop of its writes; the start of an effect of N controllers.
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

const ClassEntry& seekClock() {
  static const ClassEntry clock = classEntry<SeekClock>([] { return std::make_unique<SeekClock>(); });
  return clock;
}

// A pass entity and `n` seek clocks on entities of their own, registered in reverse scene
// order so that start has the order to restore.
void addClocks(EffectInstance& fx, int n) {
  Scene& s = fx.scene();
  s.attach(s.createEntity("Pass0")->add(std::make_unique<MeshRenderer>()), s.render().createMaterial("pass0"));
  std::vector<HostComponent*> hosts;
  for (int i = 0; i < n; ++i)
    hosts.push_back(s.createEntity("C" + std::to_string(i))->add(std::make_unique<HostComponent>()));
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) fx.addController(*it, &seekClock());
}

void BM_Frame100Controllers(benchmark::State& state) {
  EffectInstance fx;
  addClocks(fx, 100);
  fx.start();
  for (auto _ : state) {
    fx.frame(0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Frame100Controllers);

// The same frame's writes with no engine around them: the clock advanced and 100 writes of
// its time to the material.
void BM_Frame100ControllersFloor(benchmark::State& state) {
  Scene s;
  Material* m = s.render().createMaterial("pass0");
  const ParamId iTime = m->param("iTime");
  double clocks[100] = {};
  for (auto _ : state) {
    s.advanceTime(0.016);
    for (double& t : clocks) m->setFloat(iTime, t += 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Frame100ControllersFloor);

// Creating and starting every controller (the scene made and dropped outside the timing).
void BM_Start(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto fx = std::make_unique<EffectInstance>();
    addClocks(*fx, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    fx->start();
    state.PauseTiming();
    fx.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Start)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
