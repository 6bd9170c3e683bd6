#pragma once
// The legacy controller: one module whose state is member state and whose handler map is a
// set of virtual handlers. The engine calls the handler named after the event it delivers;
// a handler the controller does not define means the controller ignores that event.
// Handlers take their arguments as host values, because the host (or an integrator) may send
// anything: a handler skips what it cannot use.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/legacy/legacy_runtime.h"
#include "foundation/flag_set.h"

namespace fxkit {

enum class Handler : std::uint32_t {
  EffectEvent = 1u << 0,
  NodeUpdate = 1u << 1,
  FaceInfoEvent = 1u << 2,
  GenderEvent = 1u << 3,
  TimerEvent = 1u << 4,
  TouchEvent = 1u << 5,
  ManipulateEvent = 1u << 6,
  SceneInfoEvent = 1u << 7,
  AnimationEvent = 1u << 8,
  DeviceOrientedChangedEvent = 1u << 9,
};
// Every handler, in the order of the handler table, and its name in the map.
std::span<const Handler> allHandlers();
std::string_view handlerName(Handler h);

using HandlerSet = FlagSet<Handler>;
constexpr HandlerSet operator|(Handler a, Handler b) {
  return HandlerSet(a) | HandlerSet(b);
}

// A handler's result: true when it did its work, false or nothing when it stopped.
using HandlerResult = std::optional<bool>;
inline constexpr HandlerResult kNoResult = std::nullopt;

// The first argument of every handler.
class LegacyContext {
 public:
  // The scene's legacy runtime, if it has one; without it nothing can be fetched.
  explicit LegacyContext(Scene& scene);

  // The feature at a path, or null when the package declares none there.
  Feature* feature(std::string_view path) const;
  // Fetch and cast at once: null when absent or of another kind.
  template <class T>
  T* feature(std::string_view path) const {
    return featureCast<T>(feature(path));
  }
  EffectManager* effectManager() const;
  void registerTimer(int id, TimerKind kind, double periodMs) const;
  Logger& log() const { return scene_.logger(); }
  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
  LegacyRuntime* runtime_;
};

// The tags of a legacy controller's tag table, every row's `tag` (or the row itself, for a
// table of plain tags) in table order, then `more`, each once: for nodeUpdateTags().
template <class Table>
std::vector<std::string> tagsOf(const Table& table,
                                std::initializer_list<std::string_view> more = {}) {
  std::vector<std::string> tags;
  auto add = [&tags](std::string_view tag) {
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.emplace_back(tag);
  };
  for (const auto& row : table) {
    if constexpr (requires { row.tag; })
      add(row.tag);
    else
      add(row);
  }
  for (std::string_view tag : more) add(tag);
  return tags;
}

class LegacyController {
 public:
  explicit LegacyController(HandlerSet defined) : defined_(defined) {}
  virtual ~LegacyController() = default;
  LegacyController(const LegacyController&) = delete;
  LegacyController& operator=(const LegacyController&) = delete;

  bool defines(Handler h) const { return defined_.has(h); }
  // The node-update tags the controller acts on, from the tables that drive it; none where it
  // does work for any tag (so no tag can be told unused).
  virtual std::optional<std::vector<std::string>> nodeUpdateTags() const { return std::nullopt; }

  virtual HandlerResult handleEffectEvent(LegacyContext&, const Value& /*code*/) {
    return kNoResult;
  }
  virtual HandlerResult handleNodeUpdate(LegacyContext&, const Value& /*path*/,
                                         const Value& /*tag*/, const Value& /*percentage*/) {
    return kNoResult;
  }
  // Face info: the tracking ids of the faces, by slot (see faceInfoCount).
  virtual HandlerResult handleFaceInfoEvent(LegacyContext&, const Value& /*faceInfo*/) {
    return kNoResult;
  }
  // Gender info: the probability that the face is male, by slot (see maleProbability).
  virtual HandlerResult handleGenderEvent(LegacyContext&, const Value& /*genderInfo*/) {
    return kNoResult;
  }
  virtual HandlerResult handleTimerEvent(LegacyContext&, const Value& /*id*/,
                                         const Value& /*elapsedMs*/) {
    return kNoResult;
  }
  virtual HandlerResult handleTouchEvent(LegacyContext&, const Value& /*code*/, const Value& /*x*/,
                                         const Value& /*y*/) {
    return kNoResult;
  }
  virtual HandlerResult handleManipulateEvent(LegacyContext&, const Value& /*code*/,
                                              const Value& /*x*/, const Value& /*y*/,
                                              const Value& /*dx*/, const Value& /*dy*/) {
    return kNoResult;
  }
  virtual HandlerResult handleSceneInfoEvent(LegacyContext&, const Value& /*sceneInfo*/) {
    return kNoResult;
  }
  virtual HandlerResult handleAnimationEvent(LegacyContext&, const Value& /*entity*/,
                                             const Value& /*clip*/, const Value& /*code*/) {
    return kNoResult;
  }
  virtual HandlerResult handleDeviceOrientedChangedEvent(LegacyContext&,
                                                         const Value& /*frontCamera*/) {
    return kNoResult;
  }

 private:
  HandlerSet defined_;
};

// The engine's call: the handler `h` with `args` in the order of its parameters (missing
// ones absent); nothing when the controller does not define it.
HandlerResult deliver(LegacyController& c, LegacyContext& ctx, Handler h, const ValueList& args);

// Advances the scene's timers and delivers every tick to the controller's timer handler.
void fireTimers(LegacyController& c, LegacyContext& ctx, double dtSeconds);

}  // namespace fxkit
