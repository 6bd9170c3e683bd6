#include "fxkit/effect.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <streambuf>
#include <utility>

#include "core/printable.h"
#include "core/suggest.h"
#include "engine/brush/brush_system.h"
#include "engine/render/driver_kind.h"
#include "fxkit/version.h"
#include "host/effect_session.h"
#include "host/scenario.h"

namespace fxkit {

namespace {

// What messages name the steps given one by one when no file is said: "effect: at
// steps[3].event[1]: a number".
constexpr const char* kStepsLabel = "effect";

// Hands each whole line written to it, without its newline, to a callback. An exception the
// callback throws is kept for the call in progress to rethrow: the writer in front never sees
// a failed write, which would end the trace for good.
class LineBuffer : public std::streambuf {
 public:
  std::function<void(std::string_view)> callback;
  std::exception_ptr thrown;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::string_view rest(s, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(nl + 1)) {
      if (line_.empty()) {
        deliver(rest.substr(0, nl));  // a whole line in one write: no copy
      } else {
        line_.append(rest.substr(0, nl));
        deliver(line_);
        line_.clear();
      }
    }
    line_.append(rest);
    return n;
  }

 private:
  void deliver(std::string_view line) {
    if (!callback) return;
    try {
      callback(line);
    } catch (...) {
      if (!thrown) thrown = std::current_exception();
    }
  }
  std::string line_;
};

ScenarioOptions scenarioOptions(const std::filesystem::path& dir, const EffectOptions& o) {
  const auto kind = driverKindNamed(o.driver);
  if (!kind) {
    throw Error("driver: one of " + quotedList(driverNames()) + " (\"" + printable(o.driver) + "\" is not one)");
  }
  if (auto why = driverUnavailable(*kind)) throw Error("driver: " + printable(*why));
  auto side = [](int v) { return v == 0 || (v > 0 && v <= kMaxImageSide); };
  if (!side(o.inputWidth) || !side(o.inputHeight))
    throw Error("input size: from 1 to " + std::to_string(kMaxImageSide) +
                " pixels a side, or 0 for the default (" + std::to_string(o.inputWidth) + " x " +
                std::to_string(o.inputHeight) + " is not one)");
  ScenarioOptions so(*kind);
  so.package = dir;
  if (o.inputWidth || o.inputHeight)
    so.inputSize = std::pair{o.inputWidth ? o.inputWidth : kDefaultInputWidth,
                             o.inputHeight ? o.inputHeight : kDefaultInputHeight};
  so.authoring = o.authoring;
  if (o.seed) {
    if (*o.seed > kMaxSeed)
      throw Error(std::string("seed: ") + kSeedRange + " (" + std::to_string(*o.seed) + " is not one)");
    so.seed = *o.seed;
  }
  return so;
}

// Runs `f`, turning what the layers below throw into Error with the message `fxkit run`
// prints.
template <class F>
decltype(auto) guarded(F&& f) {
  try {
    return f();
  } catch (const Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(printable(e.what()));
  }
}

}  // namespace

struct Effect::Impl {
  Scenario s;
  std::string label;  // the steps' file in messages
  LineBuffer traceLines, warningLines;
  std::ostream traceOut{&traceLines}, warningOut{&warningLines};
  std::optional<EffectSession> session;
  std::size_t steps = 0;  // the steps run: the number of the next
  bool destroyed = false;
  // The keys and tags already judged for the unused-key warnings: one warning each, as in a
  // scenario.
  std::set<std::pair<std::string, int>> eventKeysJudged;
  std::set<std::string> tagsJudged;

  void start() {
    if (session) return;
    session.emplace(s, &traceOut, TraceOptions{true, false});
    session->start({}, {});
  }
  void rethrowFromCallback() {
    for (LineBuffer* b : {&traceLines, &warningLines})
      if (std::exception_ptr e = std::exchange(b->thrown, nullptr)) std::rethrow_exception(e);
  }
  // Reads and runs one step; a step that does not read leaves everything as it was.
  void run(const Json& j) {
    const JsonAt at(j, label, place());
    ReadStep r = readStep(at, *s.fx);
    start();
    if (r.eventKey && eventKeysJudged.emplace(r.eventKey->key, r.eventKey->kind).second)
      warnUnusedEventKeys(*s.fx, {*r.eventKey}, s.settings.warnings);
    if (r.nodeUpdateTag && tagsJudged.insert(r.nodeUpdateTag->key).second)
      warnUnusedNodeUpdateTags(*s.fx, {*r.nodeUpdateTag}, s.settings.warnings);
    const std::size_t failed = session->failures().size();
    const std::size_t index = steps++;
    session->run(index, r.step);
    rethrowFromCallback();
    // A write that failed (a snapshot) is this step's failure.
    const std::vector<std::string>& f = session->failures();
    if (f.size() > failed) {
      std::string message;
      for (std::size_t i = failed; i < f.size(); ++i) message += (message.empty() ? "" : "; ") + f[i];
      throw Error(printable(message));
    }
  }
  std::string place() const { return "steps[" + std::to_string(steps) + "]"; }
  // A step of one key whose value holds `numbers`: refused when one is not finite, which JSON
  // text cannot say.
  void runNumbers(const char* key, Json value, std::initializer_list<double> numbers) {
    for (double d : numbers)
      if (!std::isfinite(d))
        throw Error(printable(loadPlace(label, place() + "." + key)) + ": a finite number");
    run(Json{{key, std::move(value)}});
  }
  // The textures that pixels() reads by name: the render textures, the output, and a canvas
  // layer (which snapshot steps read).
  std::vector<TexturePtr> named() const {
    Scene& scene = s.fx->scene();
    const RenderContext& render = scene.render();
    std::vector<TexturePtr> out;
    for (const std::string& n : render.renderTextures().names()) out.push_back(render.renderTextures().find(n));
    if (render.output()) out.push_back(render.output());
    if (auto* brush = scene.service<BrushSystem>(); brush && brush->canvas() && brush->canvas()->layer())
      out.push_back(brush->canvas()->layer());
    return out;
  }
  TexturePtr texture(std::string_view name) const {
    for (TexturePtr& t : named())
      if (t->name() == name) return t;
    return nullptr;
  }
};

Effect::Effect(const std::filesystem::path& packageDir, const EffectOptions& options)
    : impl_(std::make_unique<Impl>()) {
  guarded([&] {
    const ScenarioOptions so = scenarioOptions(packageDir, options);
    std::error_code ec;  // a name too long or a loop of links is a bad path, not a crash
    if (!std::filesystem::is_regular_file(packageDir / "package.json", ec))
      throw Error(printable(packageDir.string()) +
                  ": the path of a package folder holding package.json (it holds none)");
    if (!options.outDir.empty())
      if (auto why = prepareOutputFolder(options.outDir)) throw Error("outDir: " + printable(*why));
    impl_->label = options.stepsFile.empty() ? kStepsLabel : options.stepsFile.string();
    impl_->s = givenScenario({}, impl_->label, so);
    return 0;
  });
  Scenario& s = impl_->s;
  s.settings.outDir = options.outDir;
  s.settings.warnings.setStream(&impl_->warningOut);
}

Effect::~Effect() {
  if (!impl_ || impl_->destroyed) return;
  // Nobody hears the destroy hooks of an effect that was not destroyed: the callbacks may
  // reach what is gone by now.
  impl_->traceLines.callback = nullptr;
  impl_->warningLines.callback = nullptr;
  try {
    destroy();
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor reports nothing
  }
}

Effect::Effect(Effect&&) noexcept = default;
Effect& Effect::operator=(Effect&& other) noexcept {
  if (this != &other) {
    Effect gone(std::move(*this));  // destroyed as before, on leaving
    impl_ = std::move(other.impl_);
  }
  return *this;
}

Effect::Impl& Effect::live(const char* call) const {
  if (!impl_) throw Error(std::string(call) + ": the effect was moved away");
  if (impl_->destroyed) throw Error(std::string(call) + ": the effect is destroyed");
  return *impl_;
}

void Effect::onTrace(std::function<void(std::string_view)> callback) {
  live("onTrace").traceLines.callback = std::move(callback);
}

void Effect::onWarning(std::function<void(std::string_view)> callback) {
  live("onWarning").warningLines.callback = std::move(callback);
}

void Effect::start() {
  Impl& i = live("start");
  guarded([&] {
    i.start();
    i.rethrowFromCallback();
  });
}

void Effect::step(std::string_view stepJson) {
  Impl& i = live("step");
  guarded([&] {
    const Json j = parseJsonText(std::string(stepJson), loadPlace(i.label, i.place()));
    i.run(j);
  });
}

void Effect::event(std::string_view key, double value) {
  Impl& i = live("event");
  guarded([&] { i.runNumbers("event", Json::array({std::string(key), value}), {value}); });
}

void Effect::frame(double dt) {
  Impl& i = live("frame");
  guarded([&] { i.runNumbers("frame", dt, {dt}); });
}

void Effect::seek(double time) {
  Impl& i = live("seek");
  guarded([&] { i.runNumbers("seek", time, {time}); });
}

Effect::Pixels Effect::pixels(std::string_view renderTexture) const {
  Impl& i = live("pixels");
  return guarded([&] {
    const TexturePtr t = i.texture(renderTexture);
    if (!t) {
      throw Error(printable("pixels: the name of a render texture (\"" + std::string(renderTexture) +
                            "\" is not one; the effect has " + quotedList(renderTextures()) + ")"));
    }
    Pixels p;
    p.width = t->width();
    p.height = t->height();
    p.rgba = i.s.fx->scene().render().readPixels(*t);
    return p;
  });
}

std::vector<std::string> Effect::renderTextures() const {
  std::vector<std::string> names;
  for (const TexturePtr& t : live("renderTextures").named())
    if (std::find(names.begin(), names.end(), t->name()) == names.end()) names.push_back(t->name());
  return names;
}

void Effect::destroy() {
  if (!impl_ || impl_->destroyed) return;
  Impl& i = *impl_;
  i.destroyed = true;
  if (!i.session) return;  // never started: no controller to destroy
  guarded([&] {
    const RunReport report = i.session->finish(i.steps);
    i.session.reset();
    for (const std::string& n : report.notices)
      i.warningOut << "fxkit: note: " << printable(n) << "\n" << std::flush;
    i.rethrowFromCallback();
    return 0;
  });
}

bool Effect::destroyed() const { return !impl_ || impl_->destroyed; }

std::string version() { return FXKIT_VERSION_STRING; }

}  // namespace fxkit
