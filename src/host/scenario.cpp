#include "host/scenario.h"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

#include "core/suggest.h"
#include "engine/legacy/legacy_runtime.h"
#include "host/catalog.h"
#include "host/effect_session.h"
#include "host/legacy_host.h"
#include "host/package.h"
#include "host/unused_keys.h"

namespace fxkit {

namespace fs = std::filesystem;

namespace {

// The main key of a step: its first key that is not a modifier.
std::string mainKey(const JsonAt& step, const StepRegistry& reg) {
  const auto& obj = step.object();
  const std::string* main = nullptr;
  for (const auto& [k, v] : obj) {
    if (!reg.find(k)) continue;
    // Said so here, or the second would read as a modifier the first does not take.
    if (main)
      JsonAt(v, step.file(), step.child(k))
          .fail("one main key per step (\"" + *main + "\" and \"" + k + "\")");
    main = &k;
  }
  if (main) return *main;
  // A misspelt step key is the likely cause: name the nearest known one.
  for (const auto& [k, v] : obj)
    if (auto near = nearestName(k, reg.names()))
      JsonAt(v, step.file(), step.child(k))
          .fail("a step key (\"" + k + "\" is not one; did you mean \"" + *near + "\"?)");
  step.fail("a step: an object with one of the keys " + reg.keys());
}

// Event and seek steps reach component-style controllers only; a package without any would
// drop them unseen.
void requireControllers(const JsonAt& step, const EffectContext& fx) {
  if (!fx.hasControllers())
    step.fail("a step for a package with component-style controllers (this one has none)");
}

std::string unreceivedEvent(int kind) {
  if (kind == event_kind::SetIntensity || kind == event_kind::NodeUpdate)
    return std::string("no controller receives ") +
           (kind == event_kind::SetIntensity ? "set-intensity" : "node-update") +
           " events (none has an event hook)";
  return "no controller receives events of kind " + std::to_string(kind);
}

int eventKind(const JsonAt& at) {
  if (at.json().is_number()) return at.integer();
  const std::string k = at.text();
  if (k == "set-intensity") return event_kind::SetIntensity;
  if (k == "node-update") return event_kind::NodeUpdate;
  at.fail("\"set-intensity\", \"node-update\" or an event kind number");
}

// {"width", "height"} of the input image, in pixels.
std::pair<int, int> inputSize(const JsonAt& in) {
  in.onlyKeys({"width", "height"});
  const int w = in["width"].integer(), h = in["height"].integer();
  if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide) in.fail("a size from 0 to 16384 pixels a side");
  return {w, h};
}

// The random source's seed, up to kMaxSeed. A whole number is judged as written, so that one
// just past 2^53 is refused rather than rounded onto 2^53.
std::uint64_t seedOf(const JsonAt& at) {
  if (at.json().is_number_unsigned()) {
    const auto u = at.json().get<std::uint64_t>();
    if (u > kMaxSeed) at.fail(kSeedRange);
    return u;
  }
  const double d = at.number();
  if (!(d >= 0 && d <= static_cast<double>(kMaxSeed)) || d != std::floor(d)) at.fail(kSeedRange);
  return static_cast<std::uint64_t>(d);
}

double duration(const JsonAt& at) {
  double d = at.number();
  if (!(d >= 0)) at.fail("a time of 0 seconds or more");
  return d;
}

// The frames a `frame` or `frames` step runs, and their time step.
struct FramesAsked {
  int count;
  double dt;
};
FramesAsked framesAsked(const JsonAt& step, const std::string& key) {
  if (key == "frame") return {1, duration(step["frame"])};
  const int n = step["frames"].integer();
  if (n < 0 || n > kMaxStepFrames)
    step["frames"].fail("a frame count from 0 to " + std::to_string(kMaxStepFrames));
  return {n, step.opt("dt") ? duration(step["dt"]) : 1.0 / 30};
}

// What the frame steps of a run ask for in all, refused at the step that passes a limit.
class FrameBudget {
 public:
  explicit FrameBudget(bool timers) : timers_(timers) {}
  void add(const JsonAt& step, FramesAsked f) {
    frames_ += f.count;
    if (frames_ > kMaxRunFrames)
      step.fail("at most " + std::to_string(kMaxRunFrames) +
                " frames in a run (the steps up to this one ask for " + std::to_string(frames_) +
                ")");
    if (!timers_) return;
    // A frame fires the ticks of its time, up to the engine's cap per frame.
    const auto n = static_cast<double>(f.count);
    ticks_ += std::min(n * LegacyRuntime::kMaxTicksPerAdvance,
                       n * f.dt * 1000 / kCountedTimerPeriodMs);
    if (ticks_ > static_cast<double>(kMaxRunTimerTicks))
      step.fail("at most " + std::to_string(kMaxRunTimerTicks) +
                " timer ticks in a run, counted at 10 ms a tick (the steps up to this one ask for " +
                std::to_string(static_cast<std::uint64_t>(std::min(ticks_, 0x1p63))) + ")");
  }

 private:
  bool timers_;
  long long frames_ = 0;
  double ticks_ = 0;
};

// The method of the Form B button labelled `button` of the controller on entity `entity`, and its
// host component; refused at `at` when there is none.
std::pair<HostComponent*, std::string> buttonOf(const JsonAt& at, EffectContext& fx,
                                                const std::string& entity, const std::string& button) {
  std::vector<std::string> labels;
  if (auto* instance = dynamic_cast<EffectInstance*>(&fx))
    for (const EffectInstance::Slot& slot : instance->controllers()) {
      if (slot.host->entity()->name() != entity || !slot.cls->info || !slot.cls->info->formB) continue;
      for (const FormBButton& b : slot.cls->info->formB->buttons) {
        if (b.button == button) return {slot.host, b.method};
        labels.push_back(b.button);
      }
    }
  const std::string known = labels.empty() ? "" : "; it has " + quotedList(labels);
  at.fail("an entity whose controller has the button \"" + button + "\" (entity \"" + entity + "\"" +
          known + ")");
}

}  // namespace

void addCoreSteps(StepRegistry& reg) {
  reg.add("event", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"event", "kind"});
    JsonAt argsAt = step["event"];
    argsAt.arraySize();
    const int kind = step.opt("kind") ? eventKind(step["kind"]) : event_kind::SetIntensity;
    DeferredValue args(argsAt, fx.images);
    requireControllers(step, fx);
    // Whether a kind is received is known only once the controllers have subscribed.
    return [kind, args = std::move(args)](StepContext& c) {
      Event e;
      e.kind = kind;
      e.args = *args.make().asList();
      if (c.fx.sendEvent(e) == 0) c.warn(unreceivedEvent(e.kind));
    };
  });
  reg.add("frame", [](const JsonAt& step, EffectContext&) -> StepAction {
    step.onlyKeys({"frame"});
    const double dt = framesAsked(step, "frame").dt;
    return [dt](StepContext& c) { c.fx.frame(dt); };
  });
  reg.add("frames", [](const JsonAt& step, EffectContext&) -> StepAction {
    step.onlyKeys({"frames", "dt"});
    const FramesAsked f = framesAsked(step, "frames");
    return [f](StepContext& c) {
      for (int i = 0; i < f.count && !c.stopping(); ++i) c.fx.frame(f.dt);
    };
  });
  reg.add("seek", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"seek"});
    double t = step["seek"].number();
    requireControllers(step, fx);
    return [t](StepContext& c) { c.fx.seek(t); };
  });
  // A button of the authoring tool's inspector (Form B), pressed on one controller.
  reg.add("press", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"press"});
    JsonAt at = step["press"];
    at.onlyKeys({"entity", "button"});
    const auto pressed = buttonOf(at, fx, at["entity"].text(), at["button"].text());
    return [host = pressed.first, method = pressed.second](StepContext&) {
      if (Controller* c = host->controller()) c->pressButton(*host, method);
    };
  });
  reg.add("input", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"input"});
    JsonAt at = step["input"];
    const std::pair<int, int> size = inputSize(at);
    // Known now for the package's own render textures; at run time, with those its
    // controllers made since, and then refused before anything follows the new size.
    auto refuseOverLimit = [size, file = at.file(), place = at.path()](EffectContext& e) {
      const std::size_t n = e.scene().render().renderTextures().bytesAt(size.first, size.second);
      if (n > RenderTextures::kMaxBytes) throw LoadError(file, place, RenderTextures::limitText(n));
    };
    refuseOverLimit(fx);
    return [size, refuseOverLimit](StepContext& c) {
      refuseOverLimit(c.fx);
      c.fx.setInputSize(size.first, size.second);
    };
  });
}

namespace {

// The package a scenario runs, at `dir`, named in messages as `label` names it.
void loadScenarioPackage(Scenario& s, const fs::path& dir, const std::string& label,
                         const LoadOptions& opts) {
  AssetRoot root(dir);
  root.setLabel(label);  // its files are named as the scenario or the command line names them
  s.fx = loadPackage(root, catalogModules(), catalogPackageExtensions(), opts);
}

// Reads steps, one by one, into a scenario whose package is loaded, with the run's limits.
class StepReader {
 public:
  // Timers tick only for a legacy controller.
  explicit StepReader(Scenario& s) : s_(s), budget_(s.fx->extension<LegacyHost>() != nullptr) {}

  void read(const JsonAt& step) {
    ReadStep r = readStep(step, *s_.fx);
    const std::string& key = r.step.key;
    if (key == "frame" || key == "frames") budget_.add(step, framesAsked(step, key));
    s_.steps.push_back(std::move(r.step));
    if (r.eventKey) s_.eventKeys.push_back(std::move(*r.eventKey));
    if (r.nodeUpdateTag) s_.nodeUpdateTags.push_back(std::move(*r.nodeUpdateTag));
  }

 private:
  Scenario& s_;
  FrameBudget budget_;
};

LoadOptions loadOptions(const ScenarioOptions& options) {
  LoadOptions opts;
  opts.driver = options.driver;
  if (options.inputSize) std::tie(opts.inputWidth, opts.inputHeight) = *options.inputSize;
  if (options.authoring) opts.authoring = *options.authoring;
  if (options.seed) opts.seed = *options.seed;
  return opts;
}

}  // namespace

ReadStep readStep(const JsonAt& step, EffectInstance& fx) {
  const StepRegistry& reg = catalogSteps();
  ReadStep r;
  r.step.key = mainKey(step, reg);
  const std::string& key = r.step.key;
  r.step.action = (*reg.find(key))(step, fx);
  const std::string place = loadPlace(step.file(), step.path());
  if (key == "event")
    if (const Json& k = step["event"].json(); !k.empty() && k[0].is_string())
      r.eventKey = SentKey{k[0].get<std::string>(), place,
                           step.opt("kind") ? eventKind(step["kind"]) : event_kind::SetIntensity};
  // [tag, percentage] or [path, tag, percentage]
  if (key == "nodeUpdate")
    if (const Json& a = step["nodeUpdate"].json(); a.size() >= 2 && a[a.size() - 2].is_string())
      r.nodeUpdateTag = SentKey{a[a.size() - 2].get<std::string>(), place};
  return r;
}

Scenario loadScenario(const fs::path& file, const ScenarioOptions& options) {
  FilesRead read;
  Json j = parseJsonFile(file, &read);
  Scenario s = loadScenario(j, file, options);
  s.fx->scene().assets().filesRead().add(read);
  return s;
}

Scenario loadScenario(const Json& j, const fs::path& file, const ScenarioOptions& options) {
  JsonAt top(j, file.string());
  top.onlyKeys({"package", "input", "authoring", "seed", "steps", "description"});
  Scenario s;
  s.file = file;
  s.dir = file.parent_path();
  LoadOptions opts = loadOptions(options);
  if (auto in = top.opt("input")) {
    const std::pair<int, int> size = inputSize(*in);  // checked even where the options replace it
    if (!options.inputSize) std::tie(opts.inputWidth, opts.inputHeight) = size;
  }
  if (auto a = top.opt("authoring")) opts.authoring = a->boolean();
  if (auto seed = top.opt("seed")) opts.seed = seedOf(*seed);
  if (options.package) {
    loadScenarioPackage(s, *options.package, options.package->string(), opts);
  } else {
    JsonAt pkg = top["package"];
    fs::path pkgDir = s.dir / pkg.text();
    std::error_code ec;  // a name too long or a loop of links is a bad path, not a crash
    if (!fs::is_regular_file(pkgDir / "package.json", ec))
      pkg.fail("the path of a package folder holding package.json (\"" + pkg.text() + "\" is not one)");
    loadScenarioPackage(s, pkgDir, pkg.text(), opts);
  }
  StepReader reader(s);
  JsonAt steps = top["steps"];
  for (std::size_t i = 0, n = steps.arraySize(); i < n; ++i) reader.read(steps.at(i));
  return s;
}

Scenario givenScenario(const std::vector<GivenStep>& steps, const std::string& label,
                       const ScenarioOptions& options) {
  Scenario s;
  s.file = label;
  loadScenarioPackage(s, options.package.value(), options.package->string(), loadOptions(options));
  StepReader reader(s);
  for (const GivenStep& g : steps) reader.read(JsonAt(g.step, g.file, g.place));
  return s;
}

namespace {

RunReport runSteps(Scenario& s, std::ostream* out, const TraceOptions& options) {
  EffectSession session(s, out, options);
  session.start(s.eventKeys, s.nodeUpdateTags);
  for (std::size_t i = 0; i < s.steps.size() && !session.stopped(); ++i) session.run(i, s.steps[i]);
  return session.finish(s.steps.size());
}

}  // namespace

RunReport runScenario(Scenario& s, std::ostream& out, bool json, std::ostream* warnings) {
  return runScenario(s, out, TraceOptions{json, false}, warnings);
}

RunReport runScenario(Scenario& s, std::ostream& out, const TraceOptions& options,
                      std::ostream* warnings) {
  if (warnings) s.settings.warnings.setStream(warnings);
  return runSteps(s, &out, options);
}

RunReport runScenarioUntraced(Scenario& s) { return runSteps(s, nullptr, {}); }

}  // namespace fxkit
