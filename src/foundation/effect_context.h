#pragma once
// What a family's package sections and scenario steps may use of the effect they load into or
// act on. The host's effect instance is the one implementation; families never see it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/type_registry.h"
#include "foundation/event.h"
#include "foundation/json_at.h"
#include "foundation/module.h"

namespace fxkit {

class ModuleIncluder;
class HostComponent;
class Prefab;

// A class a package names by module path and class name, resolved among its own modules.
struct ResolvedClass {
  std::string module;  // the module path without its script extension
  const ClassEntry* cls;
};

class EffectContext {
 public:
  virtual ~EffectContext() = default;

  virtual Scene& scene() = 0;
  // Whether the effect runs component-style controllers.
  virtual bool hasControllers() const = 0;
  // Whether one of them defines hook `h` (known at load, before any instance exists).
  virtual bool anyControllerDefines(Hook h) const = 0;

  // What the app can do to a running effect.
  // Returns how many controllers received it.
  virtual int sendEvent(const Event& e) = 0;
  virtual void frame(double deltaTime) = 0;
  virtual void seek(double time) = 0;
  virtual void setInputSize(int width, int height) = 0;
  // Calls `call` for every started controller that defines `hook`, in scene order, each named
  // as the writer of what it sends: how a family's steps reach hooks of their own.
  using HookCall = std::function<void(HostComponent&, Controller&)>;
  virtual void eachController(Hook hook, const HookCall& call) = 0;

  // Work that engine services do every frame after the update hooks, by phase and, within a
  // phase, in the order added.
  enum class FramePhase { Timers, Render };
  using FrameStage = std::function<void(double deltaTime)>;
  virtual void addFrameStage(FramePhase phase, FrameStage stage) = 0;

  // What engine services have left undone when a run ends (requests still waiting, say):
  // each check returns a sentence for the user, or nothing when all is done.
  using EndCheck = std::function<std::string()>;
  virtual void addEndCheck(EndCheck check) = 0;

  // Where the images that the package and its scenario ask for go (the scene's image store:
  // kMaxImageBytes of pixels in all, each PNG file decoded once), and the PNG files they read.
  ImageReads images;
  // What the loader accepted with a warning, each naming the file and the place.
  std::vector<std::string> warnings;

  // Relative module inclusion for this package (null before the modules are loaded).
  virtual const ModuleIncluder* includer() const = 0;
  // The module that a module path of the package (one listed under "modules") names; fails
  // on `at` otherwise.
  virtual const ModuleDef& moduleNamed(const JsonAt& at) const = 0;
  // The class `classAt` names in the module `moduleAt` names; fails on either place.
  ResolvedClass resolveClass(const JsonAt& moduleAt, const JsonAt& classAt) const;

  // The package's prefab file at `path` (docs/packages.md), read once into the scene's Prefabs
  // service; one that is missing or not valid fails with a LoadError naming the file and the
  // place.
  virtual const Prefab& readPrefab(const std::string& path) = 0;

  // State that sections keep per effect (a legacy controller, say), one object per type.
  template <class T>
  T* extension() const {
    return extensions_.get<T>();
  }
  // Throws std::logic_error when one of that type was set.
  template <class T>
  T& setExtension(std::shared_ptr<T> ext) {
    return extensions_.set(std::move(ext));
  }

 private:
  TypeRegistry extensions_;
};

// The key a module path of the package is known by: its script extension dropped.
std::string modulePathKey(std::string path);

// Stored property values for a class; a value whose type does not fit the same-named field
// (tried on a probe instance) fails, so that a mistyped package is refused before anything runs.
// Stored values must be finite; their images count into `images`. A name that the class
// neither declares nor has a field of is kept with a warning in `warnings` naming the nearest
// such name: a misspelt property would otherwise change nothing, silently.
ValueMap storedProperties(const JsonAt& props, const ClassEntry& cls, ImageReads& images,
                          std::vector<std::string>& warnings);

}  // namespace fxkit
