/*
 * Owns the features declared for one effect, keyed by path, and fires periodic timers against a
 * millisecond clock that starts at zero and moves only in advanceTimers. That call steps the clock
 * to each due time before running the tick, so a timer registered inside a tick is scheduled from
 * that moment and can still fire in the same call.
 */
#include "engine/legacy/legacy_runtime.h"

#include <cmath>

namespace fxkit {

LegacyRuntime::LegacyRuntime(Scene& scene, ManagerForm form) : scene_(scene), form_(form) {
  if (form == ManagerForm::Full)
    manager_ = std::make_unique<FullEffectManager>(scene, &scene.trace());
  else
    manager_ = std::make_unique<EffectManager>(scene);
}

Feature* LegacyRuntime::declare(FeatureKind kind, std::string path, std::string requirement) {
  if (features_.count(path)) return nullptr;
  std::string absolute = scene_.effectName + "/" + path;
  // The path is still needed as the map key, so it is not moved until the emplace below.
  auto f = makeFeature(kind, path, std::move(absolute), std::move(requirement), &scene_.trace());
  Feature* raw = f.get();
  features_.emplace(std::move(path), std::move(f));
  return raw;
}

Feature* LegacyRuntime::feature(std::string_view path) const {
  auto it = features_.find(path);
  return it == features_.end() ? nullptr : it->second.get();
}

std::vector<const Feature*> LegacyRuntime::features() const {
  std::vector<const Feature*> out;
  for (const auto& [path, f] : features_) out.push_back(f.get());
  return out;
}

void LegacyRuntime::registerTimer(int id, TimerKind kind, double periodMs) {
  // A zero period would never move a timer past its due time and would divide by zero in the
  // backlog step.
  if (!std::isfinite(periodMs) || periodMs <= 0) return;
  for (Timer& t : timers_) {
    if (t.id != id) continue;
    // The due time stays: a timer due at 300 whose period changes from 100 to 40 fires at 300,
    // then at 340.
    t.kind = kind;
    t.periodMs = periodMs;
    return;
  }
  timers_.push_back({id, kind, periodMs, nowMs_, nowMs_ + periodMs});
}

bool LegacyRuntime::hasTimer(int id) const {
  for (const Timer& t : timers_)
    if (t.id == id) return true;
  return false;
}

void LegacyRuntime::advanceTimers(double dtSeconds, const TimerTick& tick) {
  if (!std::isfinite(dtSeconds) || dtSeconds <= 0) return;
  const double end = nowMs_ + dtSeconds * 1000.0;
  for (int fired = 0; fired < kMaxTicksPerAdvance; ++fired) {
    // Indices, not references: a tick may register timers.
    std::size_t next = timers_.size();
    for (std::size_t i = 0; i < timers_.size(); ++i)
      if (timers_[i].nextDueMs <= end &&
          (next == timers_.size() || timers_[i].nextDueMs < timers_[next].nextDueMs))
        next = i;
    if (next == timers_.size()) break;
    Timer& t = timers_[next];
    nowMs_ = t.nextDueMs;
    // Rescheduling and copying id and elapsed come before the tick, because a timer registered
    // there can reallocate timers_ and leave t dangling.
    t.nextDueMs += t.periodMs;
    const int id = t.id;
    const double elapsed = nowMs_ - t.registeredAtMs;
    if (tick) tick(id, elapsed);
  }
  // Whatever is still due after the cap is skipped to its first tick after the frame.
  for (Timer& t : timers_) {
    if (t.nextDueMs > end) continue;
    // Due at 250 with period 100 and end 480: floor(2.3) + 1 = 3 periods, so the next tick is at
    // 550.
    t.nextDueMs += (std::floor((end - t.nextDueMs) / t.periodMs) + 1) * t.periodMs;
    if (t.nextDueMs <= end) t.nextDueMs += t.periodMs;  // rounding at large clock values
  }
  nowMs_ = end;
}

}  // namespace fxkit
