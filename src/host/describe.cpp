/*
 * Loads a package and describes what it holds, as JSON or as text for a terminal. describeJson
 * first gathers everything into one document: controllers, registrations, materials, the catalog's
 * own sections and warnings. describePackage then prints that document as it is or passes it to
 * describeText, which reads only the document and the catalog, so both forms rest on the same
 * facts. A key added in describeJson therefore needs a matching step in describeText to appear in
 * the text.
 */
#include "host/describe.h"

#include "foundation/class_description.h"
#include "foundation/json_at.h"
#include "host/catalog.h"
#include "host/package.h"

namespace fxkit {

namespace {

// Each material's shader and what its program is made from: a CPU shader of that name, the
// package's source files (a vertex path of null: the engine's full-screen vertex shader).
Json describeMaterials(const RenderContext& render) {
  Json out = Json::array();
  for (const auto& m : render.materials()) {
    const Program* p = m->program();
    // A material can be without a program; p is then null, cpuShader is false and no sources are
    // added.
    Json d{{"name", m->name()}, {"shader", m->shader()}, {"cpuShader", p && p->cpu()}};
    if (p && !p->sources().empty()) {
      const ProgramSources& s = p->sources();
      d["sources"] = {{"vertex", s.vertex ? Json(s.vertex->path) : Json()},
                      {"fragment", s.fragment ? Json(s.fragment->path) : Json()}};
    }
    out.push_back(std::move(d));
  }
  return out;
}

// Relies on the shape describeMaterials gives: cpuShader is always there, sources only when the
// program has some. A CPU shader with a null vertex and the fragment blur.frag reads "CPU shader
// and package sources blur.frag with the engine's full-screen vertex shader"; with neither, the
// result is "none".
std::string materialOrigin(const Json& m) {
  std::string out = m["cpuShader"].get<bool>() ? "CPU shader" : "";
  if (m.contains("sources")) {
    const Json& s = m["sources"];
    out += std::string(out.empty() ? "" : " and ") + "package sources " +
           (s["vertex"].is_null() ? shownText(s["fragment"]) + " with the engine's full-screen vertex shader"
                                  : shownText(s["vertex"]) + ", " + shownText(s["fragment"]));
  }
  return out.empty() ? "none" : out;
}

Json describeJson(EffectInstance& fx, const Catalog& catalog) {
  Json controllers = Json::array();
  for (const auto& slot : fx.controllers()) {
    const Script* script = slot.host->script();
    // A host without a script gets an empty module name. An id that is not found also becomes an
    // empty text, so both keys are present for every controller and describeText can read them
    // without a test.
    const std::string module = script ? script->module : "";
    auto id = fx.moduleIds.find(module);
    // describeClass supplies the class part, which printClass later prints; the keys that tell
    // where this controller sits are added to the same object.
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
  Json d{{"package", fx.name}, {"controllers", controllers}, {"registrations", regs},
         {"materials", describeMaterials(fx.scene().render())}};
  // Each section that describes itself, under its own name.
  for (const auto* list : {&catalog.sections, &catalog.descriptions})
    for (const auto& [name, section] : *list)
      if (section.describe)
        if (Json s = section.describe(fx); !s.is_null()) d[name] = std::move(s);
  // The key exists only when there are warnings, so readers must test for it as describeText does.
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
  for (const auto& m : d["materials"])
    out << "  material \"" << shownText(m["name"]) << "\" shader \"" << shownText(m["shader"])
        << "\": " << materialOrigin(m) << "\n";
  // Walks the same lists in the same order as describeJson, so the sections print in catalog
  // order.
  for (const auto* list : {&catalog.sections, &catalog.descriptions})
    for (const auto& [name, section] : *list) {
      // A section has no entry when it has no describe function or when that returned null.
      if (!d.contains(name)) continue;
      // A section without a print function is shown as its name and its JSON.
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
  // The catalog used for loading is also the one that describes and prints, so the section names
  // written into the document match those looked up in it.
  const Catalog& catalog = catalogPackageExtensions();
  // A caller's module registry replaces the catalog's modules entirely; null selects the
  // catalog's.
  auto fx = loadPackage(dir, modules ? *modules : catalogModules(), catalog);
  Json d = describeJson(*fx, catalog);
  if (json) {
    out << d.dump(2) << "\n";
    return;
  }
  describeText(d, catalog, out);
}

}  // namespace fxkit
