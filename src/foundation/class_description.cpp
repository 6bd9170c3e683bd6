#include "foundation/class_description.h"

namespace fxkit {

namespace {

Json formB(const FormBClass& b, const std::string& className) {
  Json fields = Json::array();
  for (const auto& f : b.fields) {
    Json j{{"name", f.name}, {"type", f.type}};
    if (f.textureSlot) j["Type"] = "Texture";
    if (f.range) j["Range"] = {f.range->first, f.range->second};
    if (f.slider) j["Slider"] = true;
    if (f.drag) j["Drag"] = *f.drag;
    if (f.display) j["Display"] = *f.display;
    if (!f.options.empty()) j["Option"] = f.options;
    fields.push_back(j);
  }
  Json buttons = Json::array();
  for (const auto& bt : b.buttons)
    buttons.push_back({{"method", bt.method}, {"Button", bt.button}});
  return {{"class", className}, {"base", b.base}, {"fields", fields}, {"buttons", buttons}};
}

}  // namespace

std::vector<std::string> declaredProperties(const ClassInfo& info) {
  std::vector<std::string> names;
  for (const auto& p : info.formA) names.push_back(p.name);
  if (info.formB)
    for (const auto& f : info.formB->fields) names.push_back(f.name);
  return names;
}

Json describeClass(const ClassEntry& cls, const ValueMap& stored) {
  Json c{{"class", cls.name}};
  Json props = Json::array();
  if (cls.info)
    for (const auto& p : cls.info->formA)
      props.push_back({{"type", p.type},
                       {"name", p.name},
                       {"default", p.defaultValue},
                       {"widget", {{"widget", p.widget}, {"min", p.min}, {"max", p.max}}}});
  c["properties"] = props;
  if (cls.info && cls.info->formB) c["annotations"] = formB(*cls.info->formB, cls.name);
  if (cls.info && !cls.info->eventKeys.empty()) c["eventKeys"] = cls.info->eventKeys;
  // Tells a class that reads no keys from one that declares none and may read any.
  if (cls.info && cls.info->takesNoKeys) c["takesNoKeys"] = true;
  Json values = Json::object();
  for (const auto& [k, v] : stored) values[k] = valueToJson(v);
  c["stored"] = values;
  return c;
}

void printClass(const Json& c, std::ostream& out, const std::string& indent) {
  for (const auto& p : c["properties"])
    out << indent << p["type"].get<std::string>() << " " << p["name"].get<std::string>() << " = "
        << p["default"].dump() << " " << p["widget"].dump() << "\n";
  if (c.contains("annotations")) {
    const auto& a = c["annotations"];
    out << indent << "class " << a["class"].get<std::string>() << " : "
        << a["base"].get<std::string>() << "\n";
    for (const auto& f : a["fields"]) out << indent << "  field " << f.dump() << "\n";
    for (const auto& b : a["buttons"]) out << indent << "  button " << b.dump() << "\n";
  }
  if (c.contains("eventKeys"))
    for (const auto& k : c["eventKeys"])
      out << indent << "event key " << k.get<std::string>() << "\n";
  for (const auto& [k, v] : c["stored"].items())
    out << indent << "stored " << k << " = " << v.dump() << "\n";
}

}  // namespace fxkit
