#pragma once
// The simple forms of `SeekModeScript`: an inert holder of clock fields, the holder with one
// key, the seek clock and the seek broadcaster.
#include <string>

#include "engine/component.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/module.h"

namespace fxkit {

// Clock fields shared by every form. endTime bounds nothing.
class SeekModeBase : public Controller {
 public:
  double startTime = 0.0;
  double endTime;
  double curTime = 0.0;

  void bindFields(FieldBinder& b) override;

 protected:
  SeekModeBase(HookSet hooks, double end) : Controller(hooks), endTime(end) {}
};

// Filter blend: caches the material of entity "SeekModeScript"'s mesh renderer, nothing else.
class SeekHolder : public SeekModeBase {
 public:
  SeekHolder() : SeekModeBase(hooksOf<SeekHolder>(), 3.0) {}
  void onStart(HostComponent& hc) override;
  static const ClassInfo& classInfo();

 protected:
  SeekHolder(HookSet hooks) : SeekModeBase(hooks, 3.0) {}
  Material* material_ = nullptr;
};

// Darkening mask: as the holder, and "intensity" (any kind) writes argument 1 as "uniAlpha".
class SeekKeyHolder : public SeekHolder {
 public:
  SeekKeyHolder() : SeekHolder(hooksOf<SeekKeyHolder>()) {}
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();
};

// Splendor: accumulates frame time and seeks itself to it, writing "iTime" on "Pass0".
class SeekClock final : public SeekModeBase {
 public:
  SeekClock() : SeekModeBase(hooksOf<SeekClock>(), 10.0) {}
  double width = 0;
  double height = 0;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void seekToTime(HostComponent& hc, double time) override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

 private:
  KeyValueTable* table_ = nullptr;
  PropertyMap* properties_ = nullptr;
  Material* material_ = nullptr;
  ParamId iTime_ = 0;
};

// Brightness: clock fields only; every hook is empty.
class SeekInert : public SeekModeBase {
 public:
  SeekInert() : SeekModeBase(hooksOf<SeekInert>(), 10.0) {}
  double width = 0;
  double height = 0;
  double speed = 1.0;
  // Defined, and empty, as in the package's script.
  void onStart(HostComponent&) override {}
  void onUpdate(HostComponent&, double) override {}
  void onEvent(HostComponent&, const Event&) override {}
  void seekToTime(HostComponent&, double) override {}
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();
};

// Forwards every seek to the other controllers of the scene. Effects derive from it for
// their own onEvent and fields.
class SeekBroadcaster : public SeekModeBase {
 public:
  // `entity`: whose mesh renderer's material onStart caches; `hooks`: a derived effect's
  // hooksOf<Derived>().
  explicit SeekBroadcaster(std::string entity, HookSet hooks = hooksOf<SeekBroadcaster>());

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void seekToTime(HostComponent& hc, double time) override;

  static const ClassInfo& classInfo();

 protected:
  virtual void startStep() {}  // runs once, on the first seek
  Material* material_ = nullptr;

 private:
  std::string entity_;
  bool started_ = false;
  bool broadcasting_ = false;
};

}  // namespace fxkit
