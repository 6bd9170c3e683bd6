#include "host/describe.h"

#include "foundation/class_description.h"
#include "foundation/json_at.h"
#include "host/catalog.h"
#include "host/package.h"

namespace fxkit {

namespace {

Json describeJson(EffectInstance& fx, const Catalog& catalog) {
  Json controllers = Json::array();
  for (const auto& slot : fx.controllers()) {
    const Script* script = slot.host->script();
    const std::string module = script ? script->module : "";
    auto id = fx.moduleIds.find(module);
    Json c = describeClass(*slot.cls, slot.host->properties().all());
    c["entity"] = slot.host->entity()->name();
    c["module"] = module;
    c["moduleId"] = id == fx.moduleIds.end() ? "" : id->second;
    controllers.push_back(c);
  }
  Json regs = Json::array();
  for (const auto& r : fx.registrations)
    regs.push_back({{"__typename", r.typeName}, {"__supername", r.superName},
                    {"__scriptname", r.scriptName}, {"__scriptpath", r.scriptPath}});
  Json d{{"package", fx.name}, {"controllers", controllers}, {"registrations", regs}};
  // Each section that describes itself, under its own name.
  for (const auto& [name, section] : catalog.sections)
    if (section.describe)
      if (Json s = section.describe(fx); !s.is_null()) d[name] = std::move(s);
  if (!fx.warnings.empty()) d["warnings"] = fx.warnings;
  return d;
}

// Names come from the package: every text and value is escaped for a terminal once, as it
// is printed (shownText, shownJson).
void describeText(const Json& d, const Catalog& catalog, std::ostream& out) {
  out << "package " << shownText(d["package"]) << "\n";
  for (const auto& c : d["controllers"]) {
    out << "  controller " << shownText(c["class"]) << " on entity \"" << shownText(c["entity"])
        << "\" (module " << shownText(c["module"]) << " = " << shownText(c["moduleId"]) << ")\n";
    printClass(c, out, "    ");
  }
  for (const auto& r : d["registrations"]) out << "  registration " << shownJson(r) << "\n";
  for (const auto& [name, section] : catalog.sections) {
    if (!d.contains(name)) continue;
    if (section.print)
      section.print(d[name], out);
    else
      out << "  " << name << " " << shownJson(d[name]) << "\n";
  }
  if (d.contains("warnings"))
    for (const auto& w : d["warnings"]) out << "  warning " << shownText(w) << "\n";
}

}  // namespace

void describePackage(const std::filesystem::path& dir, std::ostream& out, bool json,
                     const ModuleRegistry* modules) {
  const Catalog& catalog = catalogPackageExtensions();
  auto fx = loadPackage(dir, modules ? *modules : catalogModules(), catalog);
  Json d = describeJson(*fx, catalog);
  if (json) {
    out << d.dump(2) << "\n";
    return;
  }
  describeText(d, catalog, out);
}

}  // namespace fxkit
