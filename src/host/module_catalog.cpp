#include "host/module_catalog.h"

#include "host/catalog.h"

namespace fxkit {

namespace {

const char* kindOf(const ModuleDef& def) {
  if (def.legacy) return "legacy";
  if (def.object) return "data";
  return "component";
}

Json propertiesOf(const ClassInfo& info) {
  Json props = Json::array();
  for (const auto& p : info.formA)
    props.push_back({{"name", p.name}, {"type", p.type}, {"default", p.defaultValue}});
  if (info.formB)
    for (const auto& f : info.formB->fields) props.push_back({{"name", f.name}, {"type", f.type}});
  return props;
}

// A list of names in backticks, for a table cell.
std::string codeList(const Json& names, const char* key = nullptr) {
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
      const ModuleDef* def = catalogModules().find(id);
      if (!def) continue;
      Json classes = Json::array();
      for (const ClassEntry& c : def->classes) {
        Json cls = {{"class", c.name}, {"eventKeys", Json::array()}, {"properties", Json::array()}};
        if (c.info) {
          cls["eventKeys"] = c.info->eventKeys;
          cls["properties"] = propertiesOf(*c.info);
        }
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
      if (!c["eventKeys"].empty()) {
        out << "      event keys:";
        for (const auto& k : c["eventKeys"]) out << " " << k.get<std::string>();
        out << "\n";
      }
      for (const Json& p : c["properties"]) {
        out << "      property " << p["type"].get<std::string>() << " "
            << p["name"].get<std::string>();
        if (p.contains("default")) out << " = " << p["default"].dump();
        out << "\n";
      }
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
    Json classes = Json::array(), keys = Json::array(), props = Json::array();
    for (const Json& c : m["classes"]) {
      classes.push_back(c["class"]);
      for (const auto& k : c["eventKeys"]) keys.push_back(k);
      for (const auto& p : c["properties"]) props.push_back(p);
    }
    out += "| `" + m["module"].get<std::string>() + "` | " + m["kind"].get<std::string>() + " | " +
           codeList(classes) + " | " + codeList(keys) + " | " + codeList(props, "name") + " |\n";
  }
  return out;
}

}  // namespace fxkit
