// Building a render chain of N passes with sharing, each pass reading the one before: the
// allocator, the swap, the targets and the inputs, as at start. Every pass is the input's
// size, so the output and one shared texture serve the whole chain. No trace sink or log sink
// is attached, as in the app. The passes have names of their own, or all share one entity
// (an input then names every earlier pass, and is still written once).
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/host_component.h"
#include "host/effect_instance.h"
#include "tone/render_chain_utils.h"

namespace fxkit {
namespace {

struct Chain {
  EffectInstance fx;
  HostComponent* hc = nullptr;
  ChainDescription description;

  Chain(int passes, bool oneEntity) {
    Scene& scene = fx.scene();
    Entity* own = scene.createEntity("graphBuild");
    hc = own->add(std::make_unique<HostComponent>());
    description.isUseRTShare = true;
    Renderer* r = nullptr;
    for (int i = 0; i < passes; ++i) {
      const std::string name = oneEntity ? "pass" : "pass" + std::to_string(i);
      if (!oneEntity || i == 0) {
        Entity* e = scene.createEntity(name);
        r = e->add(std::make_unique<MeshRenderer>());
        scene.attach(r, scene.render().createMaterial("m_" + name));
      }
      ChainPass p;
      p.entityName = name;
      const std::string previous = oneEntity ? name : "pass" + std::to_string(i - 1);
      p.input = {{"inputImageTexture", i == 0 ? std::string(kChainInput) : previous}};
      p.outputSize = ChainSize{kDefaultInputWidth, kDefaultInputHeight};
      p.renderTextureType = std::string(kOffscreenTexture);
      p.RTShare = true;
      p.material = r->material();
      description.link.push_back(std::move(p));
    }
  }
};

void build(benchmark::State& state, bool oneEntity) {
  Chain c(static_cast<int>(state.range(0)), oneEntity);
  const RenderChainUtils utils;
  for (auto _ : state) {
    RenderChainState s;
    s.renderChain = c.description;
    utils.buildRenderChain(s, *c.hc);
    benchmark::DoNotOptimize(s.RTCounter.data());
  }
  state.SetComplexityN(state.range(0));
}

void BM_RenderChainBuildShared(benchmark::State& state) { build(state, false); }
BENCHMARK(BM_RenderChainBuildShared)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_RenderChainBuildOneEntity(benchmark::State& state) { build(state, true); }
BENCHMARK(BM_RenderChainBuildOneEntity)->Arg(50)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
