#pragma once
// Controller modules. A module id names the C++ equivalent of one script module; it exports
// controller classes under the class names packages use, or (a utility module) one object.
// A package maps its own module paths onto module ids, so classes resolve only inside it.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/assets.h"
#include "foundation/controller.h"
#include "foundation/legacy_controller.h"
#include "foundation/properties.h"

namespace fxkit {

class EffectContext;
class HostComponent;
class JsonAt;

// Makes the instances of one registered class, known by its type (of<T>), so that each
// defines the hooks class T overrides, hooksOf<T>(), whatever set a concrete base of T passed
// up. A ClassEntry's `make` can be built no other way.
class ControllerFactory {
 public:
  ControllerFactory() = default;  // makes nothing

  template <class T, class Make>
  static ControllerFactory of(Make make) {
    static_assert(std::is_same_v<std::invoke_result_t<const Make&>, std::unique_ptr<T>>,
                  "a factory of class T makes a T");
    ControllerFactory f;
    f.make_ = [make = std::move(make)]() -> std::unique_ptr<Controller> { return make(); };
    f.hooks_ = hooksOf<T>();
    return f;
  }

  std::unique_ptr<Controller> operator()() const;
  explicit operator bool() const { return static_cast<bool>(make_); }
  // The hooks its instances define.
  HookSet hooks() const { return hooks_; }

 private:
  std::function<std::unique_ptr<Controller>()> make_;
  HookSet hooks_;
};

struct ClassEntry {
  std::string name;  // the class name the package uses
  ControllerFactory make;           // fresh instance with field defaults
  const ClassInfo* info = nullptr;  // declarations for the authoring tool
  // Run for each host component of the class when its package has loaded (every entity
  // exists): reads the files its controller will need at start, so that one that is not
  // valid stops the load (a LoadError; `component` is the component's place).
  std::function<void(EffectContext&, HostComponent&, const JsonAt& component)> atLoad = {};
};

struct ModuleDef {
  std::string id;
  std::vector<ClassEntry> classes;
  // Utility and data modules: the object the module yields, built from the package's assets
  // and given the module's path in the package without extension ("scripts/extraData"), so
  // that a data module can read the file beside it.
  std::function<std::any(const AssetRoot&, const std::string& modulePath)> object;
  // Legacy controller modules: a fresh module state (the handler map with its initial values).
  // The initialiser lets definitions that name only the fields above stay warning-free.
  std::function<std::unique_ptr<LegacyController>()> legacy = {};
  // A support module: a package lists it for what the host then does (the editor debug
  // connection); it exports nothing.
  bool support = false;

  const ClassEntry* findClass(std::string_view name) const;
};

class ModuleRegistry {
 public:
  // Throws std::logic_error when the id is taken or the module exports a class name twice.
  void add(ModuleDef def);
  const ModuleDef* find(std::string_view id) const;
  std::vector<std::string> ids() const;

 private:
  std::map<std::string, ModuleDef, std::less<>> modules_;
};

// `new(construct, ...)`: a fresh instance with its defaults; with `construct` set and a class
// that defines `constructor`, the constructor runs with the remaining arguments.
std::unique_ptr<Controller> newInstance(const ClassEntry& cls, bool construct, const ValueList& args = {});

// Class T exported under the name its class data gives (T::classInfo().name, written once),
// made by `make`.
template <class T, class Make>
ClassEntry classEntry(Make make) {
  return {T::classInfo().name, ControllerFactory::of<T>(std::move(make)), &T::classInfo()};
}
// The same with class data of its own (one of several members a class is exported as).
template <class T, class Make>
ClassEntry classEntry(const ClassInfo& info, Make make) {
  return {info.name, ControllerFactory::of<T>(std::move(make)), &info};
}

// A module exporting one controller class T, default-constructed, under its class-data name;
// a T with readAtLoad reads its files at load.
template <class T>
ModuleDef classModule(std::string id) {
  ModuleDef def{std::move(id), {}, {}};
  def.classes.push_back(classEntry<T>([] { return std::make_unique<T>(); }));
  if constexpr (requires { &T::readAtLoad; }) def.classes.back().atLoad = &T::readAtLoad;
  return def;
}

// A module holding one legacy controller, made by `make` for each effect instance.
ModuleDef legacyModule(std::string id, std::function<std::unique_ptr<LegacyController>()> make);
// The same for legacy controller T, default-constructed.
template <class T>
ModuleDef legacyModule(std::string id) {
  return legacyModule(std::move(id), [] { return std::make_unique<T>(); });
}

// A utility or data module yielding the object `make` builds.
ModuleDef objectModule(std::string id,
                       std::function<std::any(const AssetRoot&, const std::string& modulePath)> make);

// The module `id` of member `m` of a member table (which outlives the registry): it exports T
// made from the member, or holds it as its legacy controller. T's class data is its own per
// member where T declares infoOf(member); a T with readAtLoad reads its files at load.
template <class T, class Member>
ModuleDef memberModule(std::string id, const Member& m) {
  ModuleDef def{std::move(id), {}, {}};
  if constexpr (std::is_base_of_v<LegacyController, T>) {
    def.legacy = [&m] { return std::make_unique<T>(m); };
  } else {
    const ClassInfo* info = nullptr;
    if constexpr (requires { T::infoOf(m); })
      info = &T::infoOf(m);
    else
      info = &T::classInfo();
    ClassEntry cls = classEntry<T>(*info, [&m] { return std::make_unique<T>(m); });
    if constexpr (requires { &T::readAtLoad; }) cls.atLoad = &T::readAtLoad;
    def.classes.push_back(std::move(cls));
  }
  return def;
}

// One module per member of `members`, its id `prefix` followed by the member's id.
template <class T, class Member>
void addMemberModules(ModuleRegistry& reg, std::span<const Member> members, std::string_view prefix) {
  for (const Member& m : members) reg.add(memberModule<T>(std::string(prefix).append(m.id), m));
}

}  // namespace fxkit
