/*
 * Builds one JSON description of a controller class and prints it as text. describeClass gathers
 * the declarations and stored values, with a helper for the Form B part, and printClass reads
 * nothing but that object. The two therefore share key names: a key renamed in one must be renamed
 * in the other.
 */
#include "foundation/class_description.h"

#include "core/printable.h"

namespace fxkit {

namespace {

// Optional traits get a key only when they are set, so an absent key means the field does not
// declare that trait.
Json formB(const FormBClass& b, const std::string& className) {
  Json fields = Json::array();
  for (const auto& f : b.fields) {
    Json j{{"name", f.name}, {"type", f.type}};
    // A separate key from the lower-case "type" above, which keeps the declared type.
    if (f.textureSlot) j["Type"] = "Texture";
    // Becomes a two-element array, lower bound first as stored in the pair.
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

// Form A names come first, then Form B names; a name declared in both appears twice.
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
  // A class without info still gets an empty "properties" array, because printClass reads that key
  // unchecked.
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
  // Starts as an object so that a class with no stored values shows {} and not null.
  Json values = Json::object();
  for (const auto& [k, v] : stored) values[k] = valueToJson(v);
  c["stored"] = values;
  return c;
}

// Expects a JSON string; any other type makes get_ref throw.
std::string shownText(const Json& text) { return printable(text.get_ref<const std::string&>()); }

// Dumps on one line. The replace handler substitutes invalid UTF-8, where the default handler
// would throw.
std::string shownJson(const Json& value) {
  return printable(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void printClass(const Json& c, std::ostream& out, const std::string& indent) {
  for (const auto& p : c["properties"])
    out << indent << shownText(p["type"]) << " " << shownText(p["name"]) << " = "
        << shownJson(p["default"]) << " " << shownJson(p["widget"]) << "\n";
  // Indexing a const JSON object needs an existing key, so the optional sections are tested first.
  if (c.contains("annotations")) {
    const auto& a = c["annotations"];
    out << indent << "class " << shownText(a["class"]) << " : " << shownText(a["base"]) << "\n";
    for (const auto& f : a["fields"]) out << indent << "  field " << shownJson(f) << "\n";
    for (const auto& b : a["buttons"]) out << indent << "  button " << shownJson(b) << "\n";
  }
  if (c.contains("eventKeys"))
    for (const auto& k : c["eventKeys"]) out << indent << "event key " << shownText(k) << "\n";
  for (const auto& [k, v] : c["stored"].items())
    out << indent << "stored " << printable(k) << " = " << shownJson(v) << "\n";
}

}  // namespace fxkit
