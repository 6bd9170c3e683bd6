// One seek of curved text with a bend and begin, loop and end rules, over 100, 1000 and
// 10 000 characters in lines of 40: the reset from the start copy, the arc of every line, the
// rules and the target rectangle (the trace is off).
#include <benchmark/benchmark.h>

#include "engine/services/text_component.h"
#include "foundation/host_component.h"
#include "text/text_anim.h"

namespace fxkit {
namespace {

ValueMap descriptor(double dy, double turn) {
  return {{"translate", ValueList{0.0, dy}},
          {"rotation", turn},
          {"scale", ValueList{1.2, 1.2}},
          {"color", ValueList{1.0, 0.9, 0.8, 1.0}}};
}

void BM_CurvedTextSeek(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Scene scene;
  Entity* e = scene.createEntity("Text");
  auto* plain = e->add(std::make_unique<PlainText>());
  for (std::size_t i = 0; i < n; ++i) plain->richString += (i % 40 == 39) ? '\n' : char('A' + i % 26);
  e->add(std::make_unique<DistanceFieldText>())->wrap(plain);
  auto* hc = e->add(std::make_unique<HostComponent>());
  hc->properties().set(
      "anim_params",
      ValueMap{{"curve", ValueMap{{"intensity", 0.6}, {"offset", 0.2}}},
               {"trsc", ValueMap{{"desc_begin", ValueList{descriptor(5, 0), descriptor(3, 2)}},
                                 {"desc_loop", ValueList{ValueMap{}, descriptor(-2, 4)}},
                                 {"desc_end", ValueList{descriptor(5, -3)}}}}});
  TextAnim anim;
  anim.onStart(*hc);
  for (auto _ : state) {
    anim.seek(0);
    benchmark::DoNotOptimize(e->get<DistanceFieldText>()->characters().data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_CurvedTextSeek)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
