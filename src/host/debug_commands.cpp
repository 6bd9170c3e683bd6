#include "host/debug_commands.h"

#include <iterator>

#include "core/suggest.h"
#include "foundation/class_description.h"
#include "foundation/load_error.h"

namespace fxkit {

namespace {

constexpr const char* kCommands[] = {"pause", "unpause", "step", "continue", "get", "set", "detach"};
// How a resuming command lets the effect go on.
constexpr std::pair<const char*, DebugCommands::Resume> kResumes[] = {
    {"step", DebugCommands::Resume::Step},
    {"continue", DebugCommands::Resume::Continue},
    {"detach", DebugCommands::Resume::Detach},
};

std::vector<std::string> commandNames() { return {std::begin(kCommands), std::end(kCommands)}; }

std::string dumped(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// What a debugger may set: JSON values and the vector forms of scenarios. Images and texture or
// entity references would reach outside the field table (files, the scene).
void checkSettable(const JsonAt& v) {
  const Json& j = v.json();
  if (j.is_array())
    for (std::size_t i = 0, n = v.arraySize(); i < n; ++i) checkSettable(v.at(i));
  if (!j.is_object()) return;
  if (j.size() != 1 || !(j.contains("$vec2") || j.contains("$vec3") || j.contains("$vec4") || j.contains("$color")))
    v.fail("a number, text, bool, list or {\"$vec2\"|\"$vec3\"|\"$vec4\"|\"$color\": [...]}");
}

}  // namespace

Json debugError(const std::string& message) { return {{"type", "error"}, {"message", message}}; }

Json DebugCommands::controllerFields(const EffectInstance::Slot& slot) const {
  Json c = describeClass(*slot.cls, slot.host->properties().all());
  c["entity"] = slot.host->entity()->name();
  const Script* script = slot.host->script();
  c["module"] = script ? script->module : "";
  Json fields = Json::object();
  if (Controller* ctl = slot.host->controller())
    for (const std::string& f : ctl->fieldNames()) fields[f] = valueToJson(ctl->getField(f));
  c["fields"] = fields;
  return c;
}

bool DebugCommands::pausesAt(std::string_view hook, const std::string* key) const {
  return hooks_.count(hook) || (key && keys_.count(*key));
}

DebugCommands::Outcome DebugCommands::run(const std::string& line) {
  try {
    const Json j = parseJsonText(line, "command");
    return runChecked(JsonAt(j, "command"));
  } catch (const LoadError& e) {
    return {debugError(e.what())};
  }
}

const EffectInstance::Slot& DebugCommands::slotOf(const JsonAt& c) const {
  const std::string entity = c["entity"].text();
  const std::optional<std::string> cls = c.opt("class") ? std::optional(c["class"].text()) : std::nullopt;
  std::vector<std::string> names;
  for (const EffectInstance::Slot& slot : fx_.controllers()) {
    if (slot.host->entity()->name() == entity && (!cls || slot.cls->name == *cls)) return slot;
    names.push_back(slot.host->entity()->name());
  }
  c["entity"].fail("the entity of a controller (\"" + entity + "\"" + (cls ? " with class \"" + *cls + "\"" : "") +
                   " is not one" + didYouMean(entity, names) + ")");
}

DebugCommands::Outcome DebugCommands::runChecked(const JsonAt& c) {
  const std::string cmd = c["cmd"].text();
  Json reply{{"type", "reply"}, {"cmd", cmd}};
  for (const auto& [name, resume] : kResumes)
    if (cmd == name) {
      c.onlyKeys({"cmd"});
      return {reply, resume};
    }
  if (cmd == "pause" || cmd == "unpause") {
    c.onlyKeys({"cmd", "hook", "key"});
    if (c.opt("hook").has_value() == c.opt("key").has_value()) c.fail("one of \"hook\" and \"key\"");
    const char* what = c.opt("hook") ? "hook" : "key";
    const std::string name = c[what].text();
    if (c.opt("hook") && !hookNamed(name))
      c["hook"].fail("a hook name (\"" + name + "\" is not one" + didYouMean(name, hookNames()) + ")");
    auto& points = c.opt("hook") ? hooks_ : keys_;
    if (cmd == "pause")
      points.insert(name);
    else
      points.erase(name);
    reply[what] = name;
    return {reply};
  }
  if (cmd == "get" || cmd == "set") {
    if (cmd == "get")
      c.onlyKeys({"cmd", "entity", "class"});
    else
      c.onlyKeys({"cmd", "entity", "class", "field", "value"});
    const EffectInstance::Slot& slot = slotOf(c);
    if (cmd == "set") {
      Controller* ctl = slot.host->controller();
      const std::string field = c["field"].text();
      if (!ctl || !ctl->hasField(field))
        c["field"].fail("a field of class \"" + slot.cls->name + "\" (\"" + field + "\" is not one" +
                        didYouMean(field, ctl ? ctl->fieldNames() : std::vector<std::string>{}) + ")");
      checkSettable(c["value"]);
      const Value v = jsonToValue(c["value"]);
      if (!v.allFinite()) c["value"].fail("finite numbers");
      if (!ctl->setField(field, v))
        c["value"].fail("a value of the type of field \"" + field + "\" (now " +
                        dumped(valueToJson(ctl->getField(field))) + ")");
      reply["field"] = field;
    }
    const Json fields = controllerFields(slot);
    for (const char* k : {"entity", "class", "fields"}) reply[k] = fields[k];
    return {reply};
  }
  c["cmd"].fail("a command (\"" + cmd + "\" is not one" + didYouMean(cmd, commandNames()) + ")");
}

}  // namespace fxkit
