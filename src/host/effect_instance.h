#pragma once
// One loaded effect package: its scene, its controllers and its inputs, offering exactly what
// the app can do to it. The lifecycle runs in the engine's order: create, onComponentAdded,
// assign stored properties, onStart; then frames, events and seeks; onDestroy at the end.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "foundation/effect_context.h"
#include "foundation/host_component.h"
#include "foundation/module.h"
#include "foundation/properties.h"

namespace fxkit {

// Hears every hook call the instance makes, just before the hook runs (a debugger, which may
// wait there). `args` are the hook's arguments as the debugger shows them.
struct HookEntry {
  Hook hook;
  HostComponent& host;
  std::string_view className;
  const ValueList& args;
};
class HookListener {
 public:
  virtual ~HookListener() = default;
  virtual void beforeHook(const HookEntry& entry) = 0;
};

class EffectInstance : public EffectContext {
 public:
  EffectInstance();
  ~EffectInstance() override;
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  Scene& scene() override { return scene_; }
  bool hasControllers() const override { return !slots_.empty(); }
  bool anyControllerDefines(Hook h) const override;
  std::string name;
  std::vector<TypeRecord> registrations;
  std::map<std::string, std::string> moduleIds;  // package module path to module id

  // A host component of the scene that runs `cls` (resolved by the loader).
  void addController(HostComponent* hc, const ClassEntry* cls);
  struct Slot {
    HostComponent* host;
    const ClassEntry* cls;
  };
  const std::vector<Slot>& controllers() const { return slots_; }

  // Creates every controller and starts it. Called once; later calls do nothing.
  void start();
  // Returns how many controllers received it.
  int sendEvent(const Event& e) override;
  // Update hooks in scene order, then the timer stages, the camera callbacks and the render
  // stages.
  void frame(double deltaTime) override;
  // The seekToTime hooks, then the text hook seek.
  void seek(double time) override;
  void eachController(Hook hook, const HookCall& call) override;
  void setInputSize(int width, int height) override;
  void destroy();
  bool started() const { return started_; }

  // What sections and steps of the families use (EffectContext).
  void addFrameStage(FramePhase phase, FrameStage stage) override {
    (phase == FramePhase::Timers ? timerStages_ : renderStages_).push_back(std::move(stage));
  }

  // What engine services have left undone when a run ends (EffectContext::addEndCheck).
  void addEndCheck(EndCheck check) override { endChecks_.push_back(std::move(check)); }
  std::vector<std::string> leftUndone() const;
  const ModuleDef& moduleNamed(const JsonAt& at) const override;
  // The modules the package's module ids name.
  void setModules(const ModuleRegistry* modules) { modules_ = modules; }

  // Null for none; the listener must outlive the calls it hears.
  void setHookListener(HookListener* listener) { hookListener_ = listener; }
  // Whether the package lists the editor debug connection's module and runs in authoring-tool
  // mode: then the run connects to a debugger.
  bool debugConnection = false;

  // Relative module inclusion for this package.
  void setIncluder(std::unique_ptr<ModuleIncluder> inc) { includer_ = std::move(inc); }
  const ModuleIncluder* includer() const override { return includer_.get(); }
  const Prefab& readPrefab(const std::string& path) override;  // in package.cpp

 private:
  // Runs `f` on each controller that defines `h` and for which `takes` holds, telling the hook
  // listener first the arguments `argsOf()` gives (made only when a listener hears them).
  template <class Args, class Takes, class F>
  void eachDefining(Hook h, Args&& argsOf, Takes&& takes, F&& f);
  template <class Args, class F>
  void eachDefining(Hook h, Args&& argsOf, F&& f) {
    eachDefining(h, std::forward<Args>(argsOf), [](const HostComponent&) { return true; },
                 std::forward<F>(f));
  }
  // The controllers that define each hook, in slot order: built at start and again after a
  // controller is added.
  struct Runner {
    HostComponent* host;
    Controller* controller;
    const char* actor;  // the class name
  };
  void buildRunners();
  void orderSlots();

  Scene scene_;
  std::vector<Slot> slots_;
  std::array<std::vector<Runner>, kHookCount> runners_;
  bool runnersDirty_ = true;
  std::uint64_t listsBuilt_ = 0;  // how often: a walk under a rebuild finds its place again
  std::vector<FrameStage> timerStages_;
  std::vector<FrameStage> renderStages_;
  std::vector<EndCheck> endChecks_;
  const ModuleRegistry* modules_ = nullptr;
  std::unique_ptr<ModuleIncluder> includer_;
  HookListener* hookListener_ = nullptr;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace fxkit
