#pragma once
// One loaded effect package: its scene, its controllers and its inputs, offering exactly what
// the app can do to it. The lifecycle runs in the engine's order: create, onComponentAdded,
// assign stored properties, onStart; then frames, events and seeks; onDestroy at the end.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene.h"
#include "foundation/host_component.h"
#include "foundation/module.h"
#include "foundation/properties.h"

namespace fxkit {

class EffectInstance {
 public:
  EffectInstance();
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  Scene& scene() { return scene_; }
  std::string name;
  std::vector<TypeRecord> registrations;
  // What the loader accepted with a warning, each naming the file and the place.
  std::vector<std::string> warnings;
  std::map<std::string, std::string> moduleIds;  // package module path to module id
  // Pixel bytes of the images that the package and its scenario ask for (kMaxImageBytes).
  std::size_t imageBytes = 0;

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
  int sendEvent(const Event& e);
  // Update hooks in scene order, then the timer stages, the camera callbacks and the render
  // stages.
  void frame(double deltaTime);
  void seek(double time);
  void setInputSize(int width, int height);
  void destroy();
  bool started() const { return started_; }

  // Work that engine services do every frame after the update hooks, by phase and, within a
  // phase, in the order added.
  enum class FramePhase { Timers, Render };
  using FrameStage = std::function<void(double deltaTime)>;
  void addFrameStage(FramePhase phase, FrameStage stage) {
    (phase == FramePhase::Timers ? timerStages_ : renderStages_).push_back(std::move(stage));
  }

  // What engine services have left undone when a run ends (requests still waiting, say),
  // each a sentence for the user, or empty when all is done.
  using EndCheck = std::function<std::string()>;
  void addEndCheck(EndCheck check) { endChecks_.push_back(std::move(check)); }
  std::vector<std::string> leftUndone() const;

  // State that host-side extensions keep per instance (a legacy controller, say).
  template <class T>
  T* extension() const {
    auto it = extensions_.find(typeid(T));
    return it == extensions_.end() ? nullptr : std::any_cast<std::shared_ptr<T>>(&it->second)->get();
  }
  template <class T>
  T& setExtension(std::shared_ptr<T> ext) {
    T& ref = *ext;
    extensions_[typeid(T)] = std::move(ext);
    return ref;
  }

  // Relative module inclusion for this package.
  void setIncluder(std::unique_ptr<ModuleIncluder> inc) { includer_ = std::move(inc); }
  const ModuleIncluder* includer() const { return includer_.get(); }

 private:
  template <class F>
  void eachDefining(Hook h, F&& f);

  Scene scene_;
  std::vector<Slot> slots_;
  std::vector<FrameStage> timerStages_;
  std::vector<FrameStage> renderStages_;
  std::vector<EndCheck> endChecks_;
  std::unordered_map<std::type_index, std::any> extensions_;
  std::unique_ptr<ModuleIncluder> includer_;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace fxkit
