// One combined-adjustment update with every slider on (the whole computation and all 28
// writes), one tone-and-temperature frame in which nothing changed, one clarity frame and
// one vignette frame. No trace sink is attached, as in the app.
#include <benchmark/benchmark.h>

#include "foundation/event.h"
#include "foundation/host_component.h"
#include "host/catalog.h"
#include "host/effect_instance.h"
#include "host/package.h"
#include "tone/combined_adjustment.h"

namespace fxkit {
namespace {

struct Loaded {
  std::unique_ptr<EffectInstance> fx;
  HostComponent* hc;
  Controller* ctl;
  Loaded(const char* package, const char* entity)
      : fx(loadPackage(std::string(FXKIT_SOURCE_DIR "/packages/") + package, catalogModules(),
                       catalogPackageExtensions())) {
    fx->start();
    hc = static_cast<HostComponent*>(fx->scene().find(entity)->get(ComponentKind::Host));
    ctl = hc->controller();
  }
};

void BM_CombinedUpdateAllOn(benchmark::State& state) {
  Loaded l("combined-adjustment", "ColorAdjust");
  for (const char* key :
       {"temperature_intensity", "tint_intensity", "saturation_intensity", "brightness_intensity",
        "contrast_intensity", "highlight_intensity", "shadow_intensity", "white_intensity",
        "black_intensity", "light_sensation_intensity", "fade_intensity"})
    l.fx->sendEvent(setIntensity(key, 0.4));
  for (auto _ : state) {
    l.ctl->onUpdate(*l.hc, 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CombinedUpdateAllOn);

// The computation alone, without the writes.
void BM_CombinedTermsAllOn(benchmark::State& state) {
  CombinedSliders s{0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4};
  const WhiteBalance& wb = standardWhiteBalance();
  const Vec3 base = wb.whitePoint(kStandardTemperature, kStandardTint);
  for (auto _ : state) benchmark::DoNotOptimize(combineTerms(s, wb, base));
}
BENCHMARK(BM_CombinedTermsAllOn);

void BM_ToneTemperatureUnchangedFrame(benchmark::State& state) {
  Loaded l("tone-temperature-v3", "Lscript");
  l.fx->sendEvent(setIntensity("temperature_intensity", 1.0));
  l.ctl->onUpdate(*l.hc, 0.016);  // computes and sends once
  for (auto _ : state) {
    l.ctl->onUpdate(*l.hc, 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ToneTemperatureUnchangedFrame);

void BM_ToneTemperatureChangedFrame(benchmark::State& state) {
  Loaded l("tone-temperature-v3", "Lscript");
  const Event warm = setIntensity("temperature_intensity", 1.0),
              cool = setIntensity("temperature_intensity", -1.0);
  bool flip = false;
  for (auto _ : state) {
    l.ctl->onEvent(*l.hc, (flip = !flip) ? warm : cool);
    l.ctl->onUpdate(*l.hc, 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ToneTemperatureChangedFrame);

// One clarity frame on a photo that uses all eight pyramid levels: 39 writes, nothing shrunk.
void BM_ClarityFrameEightLevels(benchmark::State& state) {
  Loaded l("clarity", "SeekModeScript");
  l.ctl->onUpdate(*l.hc, 0.016);
  for (auto _ : state) {
    l.ctl->onUpdate(*l.hc, 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClarityFrameEightLevels);

// One vignette frame: five writes and the eased slider's two bisections.
void BM_VignetteFrame(benchmark::State& state) {
  Loaded l("vignette", "SeekModeScript");
  l.fx->sendEvent(setIntensity("intensity", 0.5));
  for (auto _ : state) {
    l.ctl->onUpdate(*l.hc, 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VignetteFrame);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
