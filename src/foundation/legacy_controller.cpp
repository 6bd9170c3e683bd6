/*
 * Routes engine events to a controller's virtual handlers and gives those handlers access to the
 * scene's legacy runtime. deliver is the single switch from a Handler value to a method;
 * fireTimers feeds timer ticks through it too. The handler table supplies both the listing and the
 * names. A scene without the runtime is tolerated throughout: lookups give null, and timer calls
 * do nothing.
 */
#include "foundation/legacy_controller.h"

#include <array>

namespace fxkit {

namespace {

struct HandlerRow {
  Handler handler;
  std::string_view name;
};

// A new handler needs a row here, its own bit in the enum, a virtual method and a case in deliver.
constexpr std::array kHandlerRows{
    HandlerRow{Handler::EffectEvent, "handleEffectEvent"},
    HandlerRow{Handler::NodeUpdate, "handleNodeUpdate"},
    HandlerRow{Handler::FaceInfoEvent, "handleFaceInfoEvent"},
    HandlerRow{Handler::GenderEvent, "handleGenderEvent"},
    HandlerRow{Handler::TimerEvent, "handleTimerEvent"},
    HandlerRow{Handler::TouchEvent, "handleTouchEvent"},
    HandlerRow{Handler::ManipulateEvent, "handleManipulateEvent"},
    HandlerRow{Handler::SceneInfoEvent, "handleSceneInfoEvent"},
    HandlerRow{Handler::AnimationEvent, "handleAnimationEvent"},
    HandlerRow{Handler::DeviceOrientedChangedEvent, "handleDeviceOrientedChangedEvent"},
};

// Derived from the rows at compile time, so the listing keeps their order, and the span handed out
// refers to static storage.
constexpr auto kAllHandlers = [] {
  std::array<Handler, kHandlerRows.size()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = kHandlerRows[i].handler;
  return all;
}();

}  // namespace

std::span<const Handler> allHandlers() {
  return kAllHandlers;
}

// A value without a row, such as two handlers' bits combined, gives an empty view.
std::string_view handlerName(Handler h) {
  for (const auto& row : kHandlerRows)
    if (row.handler == h) return row.name;
  return {};
}

// The runtime is looked up once, here; a context built before the scene has one keeps answering
// null.
LegacyContext::LegacyContext(Scene& scene)
    : scene_(scene), runtime_(scene.service<LegacyRuntime>()) {}

Feature* LegacyContext::feature(std::string_view path) const {
  return runtime_ ? runtime_->feature(path) : nullptr;
}

EffectManager* LegacyContext::effectManager() const {
  return runtime_ ? runtime_->effectManager() : nullptr;
}

void LegacyContext::registerTimer(int id, TimerKind kind, double periodMs) const {
  if (runtime_) runtime_->registerTimer(id, kind, periodMs);
}

HandlerResult deliver(LegacyController& c, LegacyContext& ctx, Handler h, const ValueList& args) {
  if (!c.defines(h)) return kNoResult;
  // Pads short argument lists: a node update sent with two values reaches its handler with an
  // absent percentage. Surplus arguments are ignored.
  auto a = [&](std::size_t i) -> const Value& {
    return i < args.size() ? args[i] : Value::absent();
  };
  switch (h) {
    case Handler::EffectEvent:
      return c.handleEffectEvent(ctx, a(0));
    case Handler::NodeUpdate:
      return c.handleNodeUpdate(ctx, a(0), a(1), a(2));
    case Handler::FaceInfoEvent:
      return c.handleFaceInfoEvent(ctx, a(0));
    case Handler::GenderEvent:
      return c.handleGenderEvent(ctx, a(0));
    case Handler::TimerEvent:
      return c.handleTimerEvent(ctx, a(0), a(1));
    case Handler::TouchEvent:
      return c.handleTouchEvent(ctx, a(0), a(1), a(2));
    case Handler::ManipulateEvent:
      return c.handleManipulateEvent(ctx, a(0), a(1), a(2), a(3), a(4));
    case Handler::SceneInfoEvent:
      return c.handleSceneInfoEvent(ctx, a(0));
    case Handler::AnimationEvent:
      return c.handleAnimationEvent(ctx, a(0), a(1), a(2));
    case Handler::DeviceOrientedChangedEvent:
      return c.handleDeviceOrientedChangedEvent(ctx, a(0));
  }
  return kNoResult;
}

// The runtime is fetched from the scene afresh, not taken from the context. Time advances even if
// the controller defines no timer handler, since deliver then just drops the tick. Handler results
// are discarded.
void fireTimers(LegacyController& c, LegacyContext& ctx, double dtSeconds) {
  LegacyRuntime* rt = ctx.scene().service<LegacyRuntime>();
  if (!rt) return;
  rt->advanceTimers(dtSeconds, [&](int id, double elapsedMs) {
    deliver(c, ctx, Handler::TimerEvent, {Value(id), Value(elapsedMs)});
  });
}

}  // namespace fxkit
