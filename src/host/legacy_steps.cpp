// Scenario steps that deliver legacy events and set what the engine reports to legacy
// controllers. Event arguments are passed on as they are written, of whatever type: the
// handlers skip what they cannot use, as they must with any host.
#include <array>

#include "host/legacy_host.h"

namespace fxkit {

namespace {

constexpr int kMaxFaces = 1000;

LegacyHost& legacyOf(const JsonAt& step, EffectContext& fx) {
  LegacyHost* host = fx.extension<LegacyHost>();
  if (!host) step.fail("a step for a package with a legacy controller (its \"legacy\" section)");
  return *host;
}

// The arguments of an array step: at most `max` values of any type.
DeferredValue argList(const JsonAt& at, std::size_t max, EffectContext& fx) {
  const std::size_t n = at.arraySize();
  if (n > max) at.fail("an array of at most " + std::to_string(max) + " arguments");
  return DeferredValue(at, fx.images);
}

// Delivers the handler the list of arguments; a list shorter than `full` gets an empty
// text in front (a node update written without its path).
StepAction delivering(LegacyHost& host, Handler h, DeferredValue args, std::size_t full = 0) {
  return [&host, h, args = std::move(args), full](StepContext&) {
    ValueList list = *args.make().asList();
    if (list.size() < full) list.insert(list.begin(), Value(""));
    host.deliver(h, list);
  };
}

// A step whose value, of any type, is the handler's one argument.
StepParser oneArgument(const char* key, Handler h, bool array) {
  return [key, h, array](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({key});
    LegacyHost& host = legacyOf(step, fx);
    JsonAt v = step[key];
    if (array) v.arraySize();
    return [&host, h, arg = DeferredValue(v, fx.images)](StepContext&) {
      host.deliver(h, {arg.make()});
    };
  };
}

// A step whose array holds the handler's arguments in order.
StepParser argumentArray(const char* key, Handler h, std::size_t max) {
  return [key, h, max](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({key});
    LegacyHost& host = legacyOf(step, fx);
    return delivering(host, h, argList(step[key], max, fx));
  };
}

}  // namespace

void addLegacySteps(StepRegistry& reg) {
  reg.add("effectEvent", oneArgument("effectEvent", Handler::EffectEvent, false));
  // [tag, percentage] or [path, tag, percentage].
  reg.add("nodeUpdate", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"nodeUpdate"});
    LegacyHost& host = legacyOf(step, fx);
    return delivering(host, Handler::NodeUpdate, argList(step["nodeUpdate"], 3, fx), 3);
  });
  reg.add("faceInfo", oneArgument("faceInfo", Handler::FaceInfoEvent, true));
  reg.add("gender", oneArgument("gender", Handler::GenderEvent, true));
  reg.add("touch", argumentArray("touch", Handler::TouchEvent, 3));
  reg.add("drag", argumentArray("drag", Handler::ManipulateEvent, 5));

  reg.add("faces", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"faces"});
    LegacyHost& host = legacyOf(step, fx);
    JsonAt at = step["faces"];
    if (at.json().is_null())
      return [&host](StepContext&) { host.runtime().reported().removeBundle(); };
    const std::size_t n = at.arraySize();
    if (n > kMaxFaces) at.fail("at most " + std::to_string(kMaxFaces) + " faces");
    std::vector<int> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(at.at(i).integer());
    return [&host, ids](StepContext&) { host.runtime().reported().ensureBundle().setFaces(ids); };
  });
  reg.add("camera", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"camera"});
    LegacyHost& host = legacyOf(step, fx);
    JsonAt at = step["camera"];
    const std::string facing = at.text();
    if (facing != "rear" && facing != "front") at.fail("\"rear\" or \"front\"");
    const int position = facing == "rear" ? camera_position::Rear : camera_position::Front;
    return
        [&host, position](StepContext&) { host.runtime().reported().setCameraPosition(position); };
  });
  reg.add("maleMakeup", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"maleMakeup"});
    LegacyHost& host = legacyOf(step, fx);
    const bool on = step["maleMakeup"].boolean();
    return [&host, on](StepContext&) { host.runtime().reported().setMaleMakeup(on); };
  });
}

}  // namespace fxkit
