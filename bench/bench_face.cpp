// A face-info event in the face-and-eye member with five faces, each with its basic-face value
// and all thirteen small items remembered: every face is re-sent, the selected one twice;
// beside it, a plain loop of the same writes. One skin-smoothing tick with three faces in the
// detection bundle: the face count and the two uniform writes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/legacy/legacy_runtime.h"
#include "engine/trace.h"
#include "face/face_shape.h"
#include "face/skin_smoothing.h"
#include "foundation/legacy_controller.h"

namespace fxkit {
namespace {

constexpr const char* kSmallTags[] = {
    "fd_eye_distance", "fd_eye_position", "fd_mouse_position", "fd_mouse",    "fd_jaw",
    "fd_forehead",     "fd_face_width",   "fd_small_face",     "fd_underjaw", "fd_cheekbone",
    "fd_inner_corner", "fd_pointy_chin",  "fd_vface"};

// The face-and-eye member with five faces remembered, and the face-info event that re-sends
// them all.
struct FiveFaces {
  Scene scene;
  LegacyRuntime& runtime = scene.addService(std::make_unique<LegacyRuntime>(scene));
  Feature* feature = runtime.declare(FeatureKind::Reshape, "fd_v5/");
  LegacyContext ctx{scene};
  FaceShapePreset c{*findShapeMember("face-eye")};
  const ValueList info{Value(ValueList{15, 14, 13, 12, 11})};

  FiveFaces() {
    const std::vector<int> ids{11, 12, 13, 14, 15};
    runtime.reported().ensureBundle().setFaces(ids);
    auto node = [&](const char* tag, double v) { deliver(c, ctx, Handler::NodeUpdate, {"", tag, v}); };
    for (int slot = 0; slot < 5; ++slot) {
      node("currentIndex", slot);
      node("fd_face_thin", 0.7);
      for (const char* tag : kSmallTags) node(tag, 0.2 + 0.1 * slot);
    }
  }
  void event() { deliver(c, ctx, Handler::FaceInfoEvent, info); }
};

void BM_FaceInfoResendsFiveFaces(benchmark::State& state) {
  FiveFaces f;
  for (auto _ : state) f.event();
  state.counters["writes/event"] =
      static_cast<double>(f.feature->callCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FaceInfoResendsFiveFaces);

// Its floor: the event's writes, taken from its trace once, made in a plain loop by id.
void BM_FaceInfoFloor(benchmark::State& state) {
  FiveFaces f;
  CapturingTrace trace;
  f.scene.trace().setSink(&trace);
  f.event();
  f.scene.trace().setSink(nullptr);
  std::vector<std::pair<IntensityId, double>> writes;
  for (const TraceRecord& r : trace.records)
    if (const std::string* key = r["key"].asText(); key && r["call"] == Value("setIntensity"))
      writes.emplace_back(f.feature->intensityId(*key), r["value"].asNumber().value_or(0));
  for (auto _ : state)
    for (const auto& [id, v] : writes) f.feature->setIntensity(id, v);
  state.counters["writes/event"] = static_cast<double>(writes.size());
}
BENCHMARK(BM_FaceInfoFloor);

void BM_SkinSmoothingTick(benchmark::State& state) {
  Scene scene;
  auto& runtime = scene.addService(std::make_unique<LegacyRuntime>(scene));
  auto* feature = runtime.declare(FeatureKind::GeneralEffect, "GESticker_Vomra_Beauty");
  const std::vector<int> ids{11, 12, 13};
  runtime.reported().ensureBundle().setFaces(ids);
  runtime.reported().setCameraPosition(camera_position::Rear);
  LegacyContext ctx(scene);
  SkinSmoothing c;
  deliver(c, ctx, Handler::EffectEvent, {0});
  const ValueList tick{SkinSmoothing::kTimerId, 10.0};
  for (auto _ : state) deliver(c, ctx, Handler::TimerEvent, tick);
  state.counters["writes/tick"] =
      static_cast<double>(feature->callCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkinSmoothingTick);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
