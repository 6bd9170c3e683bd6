/*
 * Owns the tweens and moves one only when its time is set. setTime stores the time, has the tween
 * work out its eased value, hands that to the spec's apply function and then traces it.
 */
#include "engine/services/tween_system.h"

#include <algorithm>
#include <cmath>

namespace fxkit {

double easeValue(Ease e, double p) {
  switch (e) {
    case Ease::QuadOut:
      // Fast first, then slowing: p = 0.5 gives 0.75.
      return 1 - (1 - p) * (1 - p);
    case Ease::Linear:
      break;
  }
  return p;
}

double Tween::value() const {
  // The delay comes before the duration: with delay 1 and duration 2, time 0.5 still gives `from`,
  // time 2 is halfway, and time 3 or later gives `to`.
  const double d = spec_.duration;
  // A tween of no length is at its end from the start.
  const double p = d > 0 ? std::clamp((time_ - spec_.delay) / d, 0.0, 1.0) : 1.0;
  return spec_.from + (spec_.to - spec_.from) * easeValue(spec_.ease, p);
}

Tween* TweenSystem::create(TweenSpec spec) {
  tweens_.push_back(std::make_unique<Tween>(std::move(spec)));
  return tweens_.back().get();
}

void TweenSystem::setTime(Tween& t, double time) {
  if (!std::isfinite(time)) {
    if (hub_) hub_->droppedNonFinite("tween of \"" + t.spec_.entity + "\"", "time", numberForMessage(time));
    return;
  }
  t.time_ = time;
  const double v = t.value();
  if (t.spec_.apply) t.spec_.apply(v);
  // The target has its value by now, whether or not the op is traced.
  if (!hub_ || !hub_->wants(TraceOp::Tween)) return;
  TraceRecord r{"tween", {}};
  r.add("entity", t.spec_.entity).add("target", t.spec_.target).add("property", t.spec_.property);
  r.add("time", time).add("duration", t.spec_.duration).add("value", v);
  hub_->emit(r);
}

void TweenSystem::setDuration(Tween& t, double duration) {
  if (!std::isfinite(duration)) {
    if (hub_)
      hub_->droppedNonFinite("tween of \"" + t.spec_.entity + "\"", "duration", numberForMessage(duration));
    return;
  }
  // Nothing is applied here; the target sees the new duration at the next setTime.
  t.spec_.duration = duration;
}

// Destroys the tween, so t dangles afterwards. A pointer the list does not hold removes nothing.
void TweenSystem::clear(Tween* t) {
  tweens_.remove_if([t](const std::unique_ptr<Tween>& p) { return p.get() == t; });
}

TweenSystem& tweenSystem(Scene& scene) {
  if (auto* s = scene.service<TweenSystem>()) return *s;
  return scene.addService(std::make_unique<TweenSystem>(&scene.trace()));
}

}  // namespace fxkit
