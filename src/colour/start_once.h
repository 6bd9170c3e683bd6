#pragma once
// Controllers whose start step waits for the first hook the engine calls, because their
// entities' materials may not be ready when onStart would run. The frame update forwards to
// the seek hook with the frame's time step; the seek hook only makes sure of the start step.
#include "foundation/controller.h"
#include "foundation/host_component.h"

namespace fxkit {

class StartOnFirstHook : public Controller {
 public:
  void onUpdate(HostComponent& hc, double deltaTime) override { seekToTime(hc, deltaTime); }
  void seekToTime(HostComponent& hc, double) override { ensureStarted(hc); }

 protected:
  // `hooks`: hooksOf<Derived>().
  explicit StartOnFirstHook(HookSet hooks) : Controller(hooks) {}
  void ensureStarted(HostComponent& hc) {
    if (started_) return;
    started_ = true;
    start(hc);
  }
  virtual void start(HostComponent& hc) = 0;

 private:
  bool started_ = false;
};

}  // namespace fxkit
