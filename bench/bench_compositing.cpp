// One "trackFrames" event of 100 frames and the frame update that places them, on the locked-box
// sample package under the null driver with no trace sink: with the frame pool warm (every frame
// reused, heap allocations counted) and with 100 frames made anew from the prefab.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "foundation/event.h"
#include "foundation/host_component.h"
#include "host/catalog.h"
#include "host/package.h"

// Counting replacements of the global allocation functions, as bench_engine has them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace fxkit {
namespace {

constexpr int kFrames = 100;

Event trackFrames() {
  auto wrap = [](Value v) { return Value(ValueMap{{"value", std::move(v)}}); };
  ValueList frames;
  for (int i = 0; i < kFrames; ++i) {
    const double x = -1 + 0.02 * i;
    frames.push_back(Value(ValueMap{{"state", wrap(1.0)}, {"rect", wrap(Value(ValueList{x, -0.5, x + 0.02, 0.5}))}}));
  }
  return setIntensity("trackFrames", Value(ValueMap{{"lineSize", wrap(Value(ValueList{4.0, 40.0}))},
                                                    {"lineColor", wrap(Value(ValueList{0.0, 1.0, 0.0}))},
                                                    {"frames", Value(std::move(frames))}}));
}

struct Box {
  std::unique_ptr<EffectInstance> fx;
  HostComponent* host;
  Controller* box;
  Box() {
    LoadOptions opts{1000, 2000, false};
    opts.driver = DriverKind::Null;
    fx = loadPackage(std::string(FXKIT_SOURCE_DIR) + "/packages/locked-box", catalogModules(),
                     catalogPackageExtensions(), opts);
    fx->start();
    host = fx->scene().find("LockedBox")->get<HostComponent>();
    box = host->controller();
  }
  void track(const Event& e) {
    box->onEvent(*host, e);
    box->onUpdate(*host, 1.0 / 30);
  }
};

void BM_TrackFrames100Warm(benchmark::State& state) {
  Box b;
  const Event e = trackFrames();
  b.track(e);  // the pool holds 100 frames
  const long before = allocations.load();
  for (auto _ : state) {
    b.track(e);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/event"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TrackFrames100Warm);

void BM_TrackFrames100New(benchmark::State& state) {
  const Event e = trackFrames();
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Box>();
    state.ResumeTiming();
    b->track(e);
    benchmark::ClobberMemory();
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TrackFrames100New);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
