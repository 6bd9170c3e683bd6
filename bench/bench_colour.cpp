// One frame of the named-colour HSL controller with every picked-colour slot in use: eight
// shift vectors, ten hue ranges and the two list uploads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "host/catalog.h"
#include "host/effect_instance.h"

namespace {

void namedColourHslFrame(benchmark::State& state) {
  fxkit::EffectInstance fx;
  fxkit::Entity* e = fx.scene().createEntity("HSL");
  fx.scene().attach(e->add(std::make_unique<fxkit::MeshRenderer>()), fx.scene().render().createMaterial("hsl"));
  fx.addController(e->add(std::make_unique<fxkit::HostComponent>()),
                   fxkit::catalogModules().find("colour/hsl-named")->findClass("SeekModeScript"));
  fx.start();
  for (int slot = 0; slot < 10; ++slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%02x#%02x%02x40_H", slot, 25 * slot, 255 - 20 * slot);
    fx.sendEvent(fxkit::setIntensity(name, 0.8));
  }
  fx.sendEvent(fxkit::setIntensity("HSLGreen_S", 1.0));
  for (auto _ : state) fx.frame(1.0 / 30);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(namedColourHslFrame);

}  // namespace

BENCHMARK_MAIN();
