// The compositing family's costs. One "trackFrames" event of 100 frames and the frame update
// that places them, on the locked-box sample package under the null driver with no trace sink:
// with the frame pool warm (every frame reused, heap allocations counted) and with 100 frames
// made anew from the prefab. The Orra manager on a tree of 100 render objects in nested
// automatic groups (ten groups of ten, each object with one camera and one renderer), on the null
// driver: a "ReRender" (register afresh, number the cameras, wire the ping-pong chain) and one
// frame's update (the three time attributes passed down the tree, then every object's material
// update).
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>

#include "allocation_counter.h"
#include "compositing/OrraFamily/orra_manager_lite.h"
#include "engine/render/null_driver.h"
#include "foundation/event.h"
#include "foundation/host_component.h"
#include "host/catalog.h"
#include "host/effect_instance.h"
#include "host/package.h"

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

// The manager's relative inclusion of the framework, as its package would give it.
class FrameworkOnly : public ModuleIncluder {
 public:
  const std::any* include(std::string_view, std::string_view) const override { return &ext_; }

 private:
  std::any ext_ = OrraObjectExtension{};
};

struct HundredObjects {
  EffectInstance fx;
  HostComponent* managerHost = nullptr;
  OrraManagerLite* manager = nullptr;

  HundredObjects() {
    Scene& s = fx.scene();
    s.render().setDriver(std::make_unique<NullDriver>());
    s.render().renderTextures().create({.name = "out", .width = 720, .height = 1280, .renderTarget = true});
    const ModuleRegistry& mods = catalogModules();
    auto node = [&](const std::string& name, Entity* parent, const char* module, const char* cls) {
      Entity* e = s.createEntity(name, parent);
      fx.addController(e->add(std::make_unique<HostComponent>()), mods.find(module)->findClass(cls));
      return e;
    };
    managerHost = s.createEntity("Manager")->add(std::make_unique<HostComponent>());
    managerHost->properties().set("orraEffectRoot", EntityRef{"Root"});
    managerHost->properties().set("InputTex", TextureRef{"effectInput"});
    managerHost->properties().set("OutputTex", TextureRef{"out"});
    fx.addController(managerHost, mods.find("compositing/orra-manager-lite")->findClass("OrraManagerLite"));
    Entity* root = node("Root", nullptr, "compositing/orra-group", "OrraGroup");
    for (int g = 0; g < 10; ++g) {
      Entity* group = node("G" + std::to_string(g), root, "compositing/orra-group", "OrraGroup");
      for (int i = 0; i < 10; ++i) {
        const std::string name = "P" + std::to_string(g) + "_" + std::to_string(i);
        Entity* pass = node(name, group, "compositing/orra-pass", "OrraPass");
        Entity* cam = s.createEntity(name + "_cam", pass);
        cam->add(std::make_unique<Camera>());
        Entity* quad = s.createEntity(name + "_quad", cam);
        s.attach(quad->add(std::make_unique<MeshRenderer>()), s.render().createMaterial(name));
      }
    }
    fx.setIncluder(std::make_unique<FrameworkOnly>());
    fx.start();
    manager = dynamic_cast<OrraManagerLite*>(managerHost->controller());
  }
};

void BM_OrraReRender100Objects(benchmark::State& state) {
  HundredObjects t;
  for (auto _ : state) {
    t.manager->ReRender(*t.managerHost);
    benchmark::ClobberMemory();
  }
  state.counters["cameras"] = t.manager->root()->getCameraCount();
}
BENCHMARK(BM_OrraReRender100Objects);

void BM_OrraFrameUpdate100Objects(benchmark::State& state) {
  HundredObjects t;
  t.manager->ReRender(*t.managerHost);
  for (auto _ : state) {
    t.manager->onUpdate(*t.managerHost, 0.016);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OrraFrameUpdate100Objects);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
