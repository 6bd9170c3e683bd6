#pragma once
// The engine's tween system: tweens of one number property of a target, from a value to
// another over a duration with an ease. The stand-in never plays a tween by itself: its time
// is set (seek) and the eased value goes to the target at once, traced as {"op": "tween"}.
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "engine/scene.h"

namespace fxkit {

enum class Ease { Linear, QuadOut };
// The eased progress of p in [0, 1].
double easeValue(Ease e, double p);

struct TweenSpec {
  std::string entity;    // the entity whose target it is, for the trace
  std::string target;    // what it drives: "material NAME" or "text"
  std::string property;  // "_alpha", "alpha"
  double from = 0, to = 1, duration = 0.1, delay = 0;
  Ease ease = Ease::Linear;
  // Whether the value is also sent once the tween ends of itself; the stand-in never plays a
  // tween, so it is kept only for what the trace and tests can read.
  bool last = false;
  std::function<void(double)> apply;  // writes the value to the target
};

class Tween {
 public:
  explicit Tween(TweenSpec spec) : spec_(std::move(spec)) {}
  const TweenSpec& spec() const { return spec_; }
  double time() const { return time_; }
  double duration() const { return spec_.duration; }
  // The value at the current time.
  double value() const;

 private:
  friend class TweenSystem;
  TweenSpec spec_;
  double time_ = 0;
};

class TweenSystem : public Service {
 public:
  explicit TweenSystem(TraceHub* hub = nullptr) : hub_(hub) {}
  // The tween is the system's until cleared; the pointer stays valid until then.
  Tween* create(TweenSpec spec);
  // Sets the time and applies the value. A time or a duration that is not finite is dropped.
  void setTime(Tween& t, double time);
  void setDuration(Tween& t, double duration);
  void clear(Tween* t);
  std::size_t count() const { return tweens_.size(); }

 private:
  TraceHub* hub_;
  std::list<std::unique_ptr<Tween>> tweens_;
};

// The scene's tween system, attached on first use.
TweenSystem& tweenSystem(Scene& scene);

}  // namespace fxkit
