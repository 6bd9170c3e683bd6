#pragma once
// The engine component that runs one controller, and the way controllers reach the scene,
// their property map, other controllers and other modules of their package.
#include <any>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/value.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "foundation/controller.h"

namespace fxkit {

// The stored property values of one controller, keyed by property name.
class PropertyMap {
 public:
  bool has(std::string_view name) const { return values_.find(name) != values_.end(); }
  const Value& get(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? Value::absent() : it->second;
  }
  void set(std::string_view name, Value v) { values_.insert_or_assign(std::string(name), std::move(v)); }
  const ValueMap& all() const { return values_; }

 private:
  ValueMap values_;
};

// Resolves relative module inclusion for one package.
class ModuleIncluder {
 public:
  virtual ~ModuleIncluder() = default;
  // The object a module of the package exports, given a path relative to the including
  // module's folder (with or without the script extension); null when there is none.
  virtual const std::any* include(std::string_view fromModule, std::string_view relative) const = 0;
};

// The script a host component runs: its module path, class and instance (each may be absent).
struct Script {
  std::string module;
  std::string className;
  std::unique_ptr<Controller> instance;
};

class HostComponent : public Component {
 public:
  HostComponent() : Component(ComponentKind::Host) {}

  Scene& scene() const { return *entity()->scene(); }
  PropertyMap& properties() { return properties_; }
  const PropertyMap& properties() const { return properties_; }

  Script* script() const { return script_.get(); }
  void setScript(std::unique_ptr<Script> s) { script_ = std::move(s); }
  Controller* controller() const { return script_ ? script_->instance.get() : nullptr; }

  bool authoring() const { return scene().authoring; }
  Logger& log() const { return scene().logger(); }

  // Event kinds beyond set-intensity and node-update are delivered only when asked for.
  void subscribe(int kind) { subscribed_.insert(kind); }
  bool wants(int kind) const;

  // Calls the controller's method `method` before `camera` renders.
  void registerCameraCallback(std::string method, Camera* camera);

  void setIncluder(const ModuleIncluder* inc) { includer_ = inc; }
  const std::any* include(std::string_view relative) const;
  template <class T>
  const T* include(std::string_view relative) const {
    const std::any* a = include(relative);
    return a ? std::any_cast<T>(a) : nullptr;
  }

 private:
  PropertyMap properties_;
  std::unique_ptr<Script> script_;
  std::set<int> subscribed_;
  const ModuleIncluder* includer_ = nullptr;
};

// The controller that another entity's host component runs, or null.
Controller* controllerOf(const Entity* e);

// The material of the entity's renderer (of whatever kind), or null.
Material* rendererMaterial(const Entity* e);
// The material of the entity's mesh renderer only, or null.
Material* meshMaterial(const Entity* e);
// The material of the entity's sprite renderer only, or null.
Material* spriteMaterial(const Entity* e);

}  // namespace fxkit
