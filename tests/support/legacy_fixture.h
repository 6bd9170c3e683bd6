/*
 * Sets up a scene holding a legacy runtime, with its trace and log captured, so that a test can
 * call one controller handler at a time. A test declares the features the controller will look
 * for, delivers events through node, effect or send, and then reads the recorded feature calls.
 * Every delivery goes through the same ctx, and records pile up across deliveries until clear
 * drops them.
 */
#pragma once
// A scene with a legacy feature runtime, its trace and log captured, for driving legacy
// controllers handler by handler.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/legacy/legacy_runtime.h"
#include "foundation/legacy_controller.h"

namespace fxkit::testing {

class LegacyFixture {
 public:
  explicit LegacyFixture(LegacyRuntime::ManagerForm form = LegacyRuntime::ManagerForm::Full)
      : runtime(&scene.addService(std::make_unique<LegacyRuntime>(scene, form))), ctx(scene) {
    scene.effectName = "fx";
    scene.trace().setSink(&trace);
    scene.logger().addSink(&logs);
  }

  // With the default T the feature comes back as declared; naming a subtype sends it through
  // featureCast, so T has to suit the kind.
  template <class T = Feature>
  T* declare(FeatureKind kind, std::string path, std::string requirement = "req") {
    Feature* f = runtime->declare(kind, std::move(path), std::move(requirement));
    if constexpr (std::is_same_v<T, Feature>)
      return f;
    else
      return featureCast<T>(f);
  }

  HandlerResult node(LegacyController& c, Value tag, Value percentage) {
    return deliver(c, ctx, Handler::NodeUpdate, {Value(""), std::move(tag), std::move(percentage)});
  }
  HandlerResult effect(LegacyController& c) {
    return deliver(c, ctx, Handler::EffectEvent, {Value(0)});
  }
  HandlerResult send(LegacyController& c, Handler h, ValueList args) {
    return deliver(c, ctx, h, args);
  }
  void faces(std::vector<int> ids) { runtime->reported().ensureBundle().setFaces(ids); }

  // Feature calls recorded so far (of one call name, or all), and forgetting them.
  std::vector<TraceRecord> calls(std::string_view call = "") const {
    std::vector<TraceRecord> out;
    for (const auto& r : trace.records)
      if (r.op == "feature" && (call.empty() || r["call"] == Value(call)))
        out.push_back(r);
    return out;
  }
  void clear() {
    trace.records.clear();
    logs.records.clear();
  }

  static double number(const TraceRecord& r, std::string_view key) {
    // The marker -999 stands for a missing or non-numeric field, so a comparison fails instead of
    // throwing.
    return r[key].asNumber().value_or(-999);
  }
  static std::string text(const TraceRecord& r, std::string_view key) {
    const std::string* s = r[key].asText();
    return s ? *s : "";
  }

  // Declared first because the initialisers of runtime and ctx both use it, and members are
  // initialised in declaration order.
  Scene scene;
  CapturingTrace trace;
  CapturingSink logs;
  LegacyRuntime* runtime;
  LegacyContext ctx;
};

}  // namespace fxkit::testing
