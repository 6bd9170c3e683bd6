/*
 * Stores module definitions by id and makes controllers from their class entries. A definition is
 * checked for repeated class names before it goes into the map, and lookups then return pointers
 * into the stored copy. Instances come from a class entry's factory, which stamps the hook set of
 * the concrete type on each one.
 */
#include "foundation/module.h"

#include "core/add_once.h"

namespace fxkit {

const ClassEntry* ModuleDef::findClass(std::string_view name) const {
  for (const auto& c : classes)
    if (c.name == name) return &c;
  return nullptr;
}

void ModuleRegistry::add(ModuleDef def) {
  // A class name exported twice would resolve to the first one only.
  for (std::size_t i = 0; i < def.classes.size(); ++i)
    if (def.findClass(def.classes[i].name) != &def.classes[i])
      throw std::logic_error("module \"" + def.id + "\": a second class under \"" +
                             def.classes[i].name + "\", a name already taken");
  // Copied first, because the next call moves def and the order in which arguments are evaluated
  // is not fixed.
  std::string id = def.id;
  addOnce(modules_, "module registry", std::move(id), std::move(def));
}

const ModuleDef* ModuleRegistry::find(std::string_view id) const {
  auto it = modules_.find(id);
  return it == modules_.end() ? nullptr : &it->second;
}

std::vector<std::string> ModuleRegistry::ids() const {
  std::vector<std::string> out;
  for (const auto& [id, def] : modules_) out.push_back(id);
  return out;
}

std::unique_ptr<Controller> ControllerFactory::operator()() const {
  if (!make_) return nullptr;
  auto instance = make_();
  // Assigned after make_ returns, so code in the constructors still sees the set passed up to
  // Controller.
  if (instance) instance->defined_ = hooks_;
  return instance;
}

std::unique_ptr<Controller> newInstance(const ClassEntry& cls, bool construct, const ValueList& args) {
  if (!cls.make) return nullptr;
  auto instance = cls.make();
  // Without the Constructor hook, args are dropped and the instance keeps its defaults.
  if (instance && construct && instance->defines(Hook::Constructor)) instance->constructor(args);
  return instance;
}

ModuleDef legacyModule(std::string id, std::function<std::unique_ptr<LegacyController>()> make) {
  ModuleDef def{std::move(id), {}, {}};
  def.legacy = std::move(make);
  return def;
}

ModuleDef objectModule(std::string id,
                       std::function<std::any(const AssetRoot&, const std::string& modulePath)> make) {
  ModuleDef def{std::move(id), {}, {}};
  def.object = std::move(make);
  return def;
}

}  // namespace fxkit
