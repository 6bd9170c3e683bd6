#include "host/debug_session.h"

#include "foundation/json_text.h"

namespace fxkit {

namespace {

// How long the end of a run, or a detach, waits for a debugger to take what is left.
constexpr int kFinishFlushMs = 1000;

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
  for (const EffectInstance::Slot& slot : fx_.controllers()) controllers.push_back(commands_.controllerFields(slot));
  send({{"type", "hello"}, {"protocol", 1}, {"package", fx_.name}, {"controllers", controllers}});
}

DebugSession::~DebugSession() = default;

bool DebugSession::live() {
  if (channel_ && !channel_->isOpen()) dropped();
  return channel_ != nullptr;
}

void DebugSession::send(Json message) {
  if (!live()) return;
  hello();
  if (!live()) return;  // the hello found it gone
  // Every message says where the run is, as trace records do.
  if (!message.contains("step")) message["step"] = step_;
  if (!message.contains("kind")) message["kind"] = kind_;
  if (!channel_->send(message.dump(-1, ' ', false, Json::error_handler_t::replace))) dropped();
}

void DebugSession::dropped() {
  if (!leaving_) warnings_.warn(label_ + ": " + channel_->closedBecause() + "; the run goes on detached");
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
  const bool pause = flow_ == Flow::Step || commands_.pausesAt(hook, key);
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
  send(debugError("a command line longer than " + std::to_string(kMaxDebugCommandBytes) + " bytes; ignored"));
}

bool DebugSession::command(const std::string& line) {
  DebugCommands::Outcome o = commands_.run(line);
  // A debugger that detaches and goes at once has not dropped.
  leaving_ = o.resume == DebugCommands::Resume::Detach;
  send(std::move(o.reply));
  switch (o.resume) {
    case DebugCommands::Resume::No:
      return false;
    case DebugCommands::Resume::Step:
      flow_ = Flow::Step;
      break;
    case DebugCommands::Resume::Continue:
      flow_ = Flow::Run;
      break;
    case DebugCommands::Resume::Detach:
      if (live()) channel_->closeGracefully(kFinishFlushMs);
      channel_.reset();
      break;
  }
  return true;
}

void DebugSession::finish() {
  if (!live()) return;
  send({{"type", "end"}, {"step", step_}});
  if (!live()) return;
  channel_->closeGracefully(kFinishFlushMs);
  channel_.reset();
}

}  // namespace fxkit
