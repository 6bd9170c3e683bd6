// One combined-adjustment frame through the C interface next to the same frame through the C++
// embedding API: a slider event then the frame, on the CPU driver (which draws) and on the null
// driver (where the frame is the controllers alone, so the interface's share shows most); with
// the trace heard by a callback that only counts its bytes, and with no trace callback.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fxkit/effect.h"
#include "fxkit/fxkit.h"

namespace {

const char* const kPackage = FXKIT_SOURCE_DIR "/packages/combined-adjustment";

// Alternates the slider, so that every frame has a change to compute and write.
double slider(std::size_t i) { return (i & 1) ? 0.4 : 0.5; }

void BM_CombinedFrameCpp(benchmark::State& state, const char* driver, bool traced) {
  fxkit::EffectOptions o;
  o.driver = driver;
  fxkit::Effect e(kPackage, o);
  std::size_t bytes = 0;
  if (traced) e.onTrace([&bytes](std::string_view line) { bytes += line.size(); });
  e.start();
  std::size_t i = 0;
  for (auto _ : state) {
    e.event("contrast_intensity", slider(i++));
    e.frame(0.033);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["trace_bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(i);
}

void countBytes(const char*, std::size_t len, void* user) { *static_cast<std::size_t*>(user) += len; }

void check(fxkit_status s) {
  if (s != FXKIT_OK) throw std::runtime_error(fxkit_last_error());
}

void BM_CombinedFrameC(benchmark::State& state, const char* driver, bool traced) {
  fxkit_options o;
  check(fxkit_options_init(&o));
  o.driver = driver;
  fxkit_effect* e = nullptr;
  check(fxkit_effect_load(kPackage, &o, &e));
  std::size_t bytes = 0;
  if (traced) check(fxkit_effect_on_trace(e, countBytes, &bytes));
  check(fxkit_effect_start(e));
  std::size_t i = 0;
  for (auto _ : state) {
    fxkit_effect_event(e, "contrast_intensity", slider(i++));
    fxkit_effect_frame(e, 0.033);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["trace_bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(i);
  check(fxkit_effect_free(e));
}

BENCHMARK_CAPTURE(BM_CombinedFrameCpp, cpu_traced, "cpu", true);
BENCHMARK_CAPTURE(BM_CombinedFrameC, cpu_traced, "cpu", true);
BENCHMARK_CAPTURE(BM_CombinedFrameCpp, cpu, "cpu", false);
BENCHMARK_CAPTURE(BM_CombinedFrameC, cpu, "cpu", false);
BENCHMARK_CAPTURE(BM_CombinedFrameCpp, null_traced, "null", true);
BENCHMARK_CAPTURE(BM_CombinedFrameC, null_traced, "null", true);
BENCHMARK_CAPTURE(BM_CombinedFrameCpp, null, "null", false);
BENCHMARK_CAPTURE(BM_CombinedFrameC, null, "null", false);

}  // namespace

BENCHMARK_MAIN();
