/*
 * Builds one JSON description of the catalog's modules and renders it in two forms, indented text
 * for a terminal and Markdown tables. Both renderers call modulesJson() and walk its flat array,
 * opening a new group when a record's family differs from the one before. They depend on records
 * of one family standing together, which the nested loops of modulesJson() ensure.
 */
#include "host/module_catalog.h"

#include "foundation/class_description.h"
#include "host/catalog.h"

namespace fxkit {

namespace {

// The first test that holds decides, so a module with both `support` and `object` set is listed as
// "support", not "data".
const char* kindOf(const ModuleDef& def) {
  if (def.support) return "support";
  if (def.legacy) return "legacy";
  if (def.object) return "data";
  return "component";
}

// A list of names in backticks, for a table cell.
std::string codeList(const Json& names, const char* key = nullptr) {
  // With `key`, each element is an object whose field of that name is taken; without it, the
  // element is itself the text. An empty list leaves the cell empty.
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += "`" + (key ? n[key] : n).get<std::string>() + "`";
  }
  return out;
}

}  // namespace

Json modulesJson() {
  Json out = Json::array();
  for (const CatalogFamily& family : catalogFamilies()) {
    for (const std::string& id : family.moduleIds) {
      // An id that a family lists but the catalog does not hold is left out without an error.
      const ModuleDef* def = catalogModules().find(id);
      if (!def) continue;
      Json classes = Json::array();
      for (const ClassEntry& c : def->classes) {
        // As `fxkit describe` lists a class, without stored values; every class lists its
        // event keys, none when it declares none.
        Json cls = describeClass(c, {});
        cls.erase("stored");
        if (!cls.contains("eventKeys")) cls["eventKeys"] = Json::array();
        classes.push_back(cls);
      }
      out.push_back({{"family", family.family},
                     {"module", id},
                     {"kind", kindOf(*def)},
                     {"classes", classes}});
    }
  }
  return out;
}

void printModules(std::ostream& out) {
  std::string family;
  for (const Json& m : modulesJson()) {
    if (m["family"] != family) {
      family = m["family"];
      out << family << "\n";
    }
    out << "  " << m["module"].get<std::string>() << " (" << m["kind"].get<std::string>() << ")\n";
    for (const Json& c : m["classes"]) {
      out << "    class " << c["class"].get<std::string>() << "\n";
      Json printed = c;
      printed["stored"] = Json::object();  // a catalog class has no stored values
      printClass(printed, out, "      ");
    }
  }
}

std::string modulesMarkdown() {
  std::string out, family;
  for (const Json& m : modulesJson()) {
    if (m["family"] != family) {
      family = m["family"];
      out +=
          (out.empty() ? "" : "\n") + std::string("Family `") + family +
          "`:\n\n| module id | kind | classes | event keys | properties |\n|---|---|---|---|---|\n";
    }
    // The lists run over all classes of the module in class order, without removing duplicates: a
    // key declared by two classes appears twice.
    Json classes = Json::array(), keys = Json::array(), props = Json::array();
    for (const Json& c : m["classes"]) {
      classes.push_back(c["class"]);
      for (const auto& k : c["eventKeys"]) keys.push_back(k);
      for (const auto& p : c["properties"]) props.push_back(p);
      // Annotation fields share the column with the properties, so they too need the "name" that
      // codeList reads below.
      if (c.contains("annotations"))
        for (const auto& f : c["annotations"]["fields"]) props.push_back(f);
    }
    out += "| `" + m["module"].get<std::string>() + "` | " + m["kind"].get<std::string>() + " | " +
           codeList(classes) + " | " + codeList(keys) + " | " + codeList(props, "name") + " |\n";
  }
  return out;
}

}  // namespace fxkit
