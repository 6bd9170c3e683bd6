#pragma once
// The legacy feature runtime of one effect, attached to its scene as a service: the features
// the package declares by path, the effect manager, and periodic timers that frames fire.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/legacy/legacy_feature.h"
#include "engine/legacy/legacy_manager.h"
#include "engine/scene.h"

namespace fxkit {

enum class TimerKind { Periodic };

class LegacyRuntime : public Service {
 public:
  // How the effect manager appears to controllers: in full (with algorithm binding), without
  // the full form (its cast fails), or not at all.
  enum class ManagerForm { Full, Basic, None };

  explicit LegacyRuntime(Scene& scene, ManagerForm form = ManagerForm::Full);

  // A new feature at `path`; null when the path is taken. Its absolute path is the effect's
  // name, a slash and the path.
  Feature* declare(FeatureKind kind, std::string path, std::string requirement = "");
  // The feature at `path`, or null.
  Feature* feature(std::string_view path) const;
  std::vector<const Feature*> features() const;

  // The effect manager as controllers see it: null when the form is None.
  EffectManager* effectManager() { return form_ == ManagerForm::None ? nullptr : manager_.get(); }
  // The same object whatever the form, for the host to report inputs through.
  EffectManager& reported() { return *manager_; }
  ManagerForm managerForm() const { return form_; }

  // Registering an id again changes its period and keeps its schedule. A period that is not
  // a positive number of milliseconds is refused.
  void registerTimer(int id, TimerKind kind, double periodMs);
  bool hasTimer(int id) const;

  // Advances the timer clock by dtSeconds and calls `tick` once for every tick that falls
  // due, earliest first (ties in registration order), with the timer's id and the
  // milliseconds since it was registered. At most kMaxTicksPerAdvance ticks run; the rest
  // of a long frame's backlog is dropped, as a real engine does not catch up.
  using TimerTick = std::function<void(int id, double elapsedMs)>;
  void advanceTimers(double dtSeconds, const TimerTick& tick);
  static constexpr int kMaxTicksPerAdvance = 10000;

 private:
  struct Timer {
    int id;
    TimerKind kind;
    double periodMs;
    double registeredAtMs;
    double nextDueMs;
  };

  Scene& scene_;
  ManagerForm form_;
  std::unique_ptr<EffectManager> manager_;
  std::map<std::string, std::unique_ptr<Feature>, std::less<>> features_;
  std::vector<Timer> timers_;
  double nowMs_ = 0;
};

}  // namespace fxkit
