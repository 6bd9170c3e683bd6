#include "host/debug_session.h"

#include "core/suggest.h"
#include "foundation/class_description.h"
#include "foundation/json_text.h"
#include "foundation/load_error.h"

namespace fxkit {

namespace {

constexpr const char* kCommands[] = {"pause", "unpause", "step", "continue", "get", "set", "detach"};
// How long the end of a run waits for a debugger to take what is left.
constexpr int kFinishFlushMs = 1000;

std::vector<std::string> commandNames() { return {std::begin(kCommands), std::end(kCommands)}; }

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

DebugSession::DebugSession(EffectInstance& fx, const DebugAddress& address, Warnings& warnings)
    : fx_(fx), warnings_(warnings), label_("debugger " + addressText(address)) {
  auto connected = connectTo(address, kDebugConnectTimeoutMs);
  if (auto* why = std::get_if<std::string>(&connected)) {
    warnings_.warn(label_ + ": cannot connect (" + *why + "); the run goes on without it");
    return;
  }
  channel_ = std::make_unique<LineChannel>(std::get<int>(connected), kMaxDebugCommandBytes);
}

// Sent before the first hook call, once the controllers exist (the instances are made as the
// effect starts), so that it shows their fields.
void DebugSession::hello() {
  if (greeted_) return;
  greeted_ = true;
  Json controllers = Json::array();
  for (const EffectInstance::Slot& slot : fx_.controllers()) controllers.push_back(controllerFields(slot));
  send({{"type", "hello"}, {"protocol", 1}, {"package", fx_.name}, {"controllers", controllers}});
}

DebugSession::~DebugSession() = default;

Json DebugSession::controllerFields(const EffectInstance::Slot& slot) const {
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

bool DebugSession::live() {
  if (channel_ && !channel_->isOpen()) dropped();
  return channel_ != nullptr;
}

void DebugSession::send(Json message) {
  if (!live()) return;
  hello();
  // Every message says where the run is, as trace records do.
  if (!message.contains("step")) message["step"] = step_;
  if (!message.contains("kind")) message["kind"] = kind_;
  if (!channel_->send(message.dump(-1, ' ', false, Json::error_handler_t::replace))) dropped();
}

void DebugSession::dropped() {
  warnings_.warn(label_ + ": " + channel_->closedBecause() + "; the run goes on detached");
  channel_.reset();
}

void DebugSession::setStep(int step, std::string_view kind) {
  step_ = step;
  kind_ = kind;
  writer_.setStep(step, kind);
}

// The writer formats each record exactly as the run's JSON trace does; its lines go out as
// they are.
void DebugSession::forwardTrace() {
  const std::string text = lines_.str();
  lines_.str({});
  if (!live()) return;
  hello();
  std::size_t at = 0;
  for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string line = "{\"type\":\"trace\",\"kind\":";
    appendJsonString(line, kind_);
    line.append(",\"record\":").append(text, at, nl - at).append("}");
    if (!live()) return;
    if (!channel_->send(line)) return dropped();
  }
}

template <class Format>
void DebugSession::forward(Format&& format) {
  if (!live()) return;
  format();
  forwardTrace();
}

void DebugSession::record(const TraceRecord& r) {
  forward([&] { writer_.record(r); });
}
void DebugSession::material(const MaterialWrite& w) {
  forward([&] { writer_.material(w); });
}
void DebugSession::write(const LogRecord& r) {
  forward([&] { writer_.write(r); });
}

void DebugSession::beforeHook(const HookEntry& e) {
  if (!live()) return;
  const std::string_view hook = hookName(e.hook);
  // An event's key is its argument 0, after the kind.
  const std::string* key = e.hook == Hook::Event && e.args.size() > 1 ? e.args[1].asText() : nullptr;
  Json where{{"step", step_}, {"kind", kind_}, {"hook", hook}, {"entity", e.host.entity()->name()},
             {"class", e.className}};
  if (key) where["key"] = *key;
  Json call = where;
  call["type"] = "hook";
  call["args"] = valueToJson(Value(e.args));
  send(call);
  // Commands sent while the effect runs are taken at each hook call.
  std::string line;
  while (live()) {
    const LineChannel::Got got = channel_->receive(line, 0);
    if (got == LineChannel::Got::Nothing) break;
    if (got == LineChannel::Got::Closed) return dropped();
    if (got == LineChannel::Got::TooLong)
      tooLong();
    else
      command(line);
  }
  if (!live()) return;
  const bool pause = flow_ == Flow::Step || hooks_.count(hook) || (key && keys_.count(*key));
  if (!pause) return;
  where["type"] = "paused";
  send(where);
  waitPaused();
}

void DebugSession::waitPaused() {
  std::string line;
  while (live()) {
    const LineChannel::Got got = channel_->receive(line, -1);
    if (got == LineChannel::Got::Closed) return dropped();
    if (got == LineChannel::Got::TooLong)
      tooLong();
    else if (got == LineChannel::Got::Line && command(line))
      return;
  }
}

void DebugSession::tooLong() {
  send({{"type", "error"},
        {"message", "a command line longer than " + std::to_string(kMaxDebugCommandBytes) + " bytes; ignored"}});
}

bool DebugSession::command(const std::string& line) {
  try {
    const Json j = parseJsonText(line, "command");
    return commandOf(JsonAt(j, "command"));
  } catch (const LoadError& e) {
    send({{"type", "error"}, {"message", e.what()}});
    return false;
  }
}

const EffectInstance::Slot& DebugSession::slotOf(const JsonAt& c) const {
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

bool DebugSession::commandOf(const JsonAt& c) {
  const std::string cmd = c["cmd"].text();
  Json reply{{"type", "reply"}, {"cmd", cmd}};
  if (cmd == "step" || cmd == "continue" || cmd == "detach") {
    c.onlyKeys({"cmd"});
    send(reply);
    if (cmd == "detach" && attached()) {
      channel_->closeGracefully(kFinishFlushMs);
      channel_.reset();
    }
    flow_ = cmd == "step" ? Flow::Step : Flow::Run;
    return true;
  }
  if (cmd == "pause" || cmd == "unpause") {
    c.onlyKeys({"cmd", "hook", "key"});
    if (c.opt("hook").has_value() == c.opt("key").has_value()) c.fail("one of \"hook\" and \"key\"");
    auto& points = c.opt("hook") ? hooks_ : keys_;
    const char* what = c.opt("hook") ? "hook" : "key";
    const std::string name = c[what].text();
    if (c.opt("hook") && !hookNamed(name))
      c["hook"].fail("a hook name (\"" + name + "\" is not one" + didYouMean(name, hookNames()) + ")");
    if (cmd == "pause")
      points.insert(name);
    else
      points.erase(name);
    reply[what] = name;
    send(reply);
    return false;
  }
  if (cmd == "get" || cmd == "set") {
    if (cmd == "get") c.onlyKeys({"cmd", "entity", "class"});
    else c.onlyKeys({"cmd", "entity", "class", "field", "value"});
    const EffectInstance::Slot& slot = slotOf(c);
    Controller* ctl = slot.host->controller();
    if (cmd == "set") {
      const std::string field = c["field"].text();
      std::vector<std::string> fields = ctl ? ctl->fieldNames() : std::vector<std::string>{};
      if (!ctl || !ctl->hasField(field))
        c["field"].fail("a field of class \"" + slot.cls->name + "\" (\"" + field + "\" is not one" +
                        didYouMean(field, fields) + ")");
      checkSettable(c["value"]);
      const Value v = jsonToValue(c["value"]);
      if (!v.allFinite()) c["value"].fail("finite numbers");
      if (!ctl->setField(field, v))
        c["value"].fail("a value of the type of field \"" + field + "\" (now " +
                        valueToJson(ctl->getField(field)).dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
      reply["field"] = field;
    }
    const Json fields = controllerFields(slot);
    reply["entity"] = fields["entity"];
    reply["class"] = fields["class"];
    reply["fields"] = fields["fields"];
    send(reply);
    return false;
  }
  c["cmd"].fail("a command (\"" + cmd + "\" is not one" + didYouMean(cmd, commandNames()) + ")");
}

void DebugSession::finish() {
  if (!live()) return;
  send({{"type", "end"}, {"step", step_}});
  if (!live()) return;
  channel_->closeGracefully(kFinishFlushMs);
  channel_.reset();
}

}  // namespace fxkit
