#include "host/effect_instance.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "core/suggest.h"

namespace fxkit {

EffectInstance::EffectInstance() = default;

EffectInstance::~EffectInstance() { destroy(); }

void EffectInstance::addController(HostComponent* hc, const ClassEntry* cls) {
  hc->setIncluder(includer_.get());
  slots_.push_back({hc, cls});
  runnersDirty_ = true;
}

namespace {
ValueList noArgs() { return {}; }
std::size_t hookIndex(Hook h) { return static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(h))); }
}  // namespace

void EffectInstance::buildRunners() {
  for (auto& list : runners_) list.clear();
  for (const Slot& s : slots_)
    if (Controller* c = s.host->controller())
      for (std::size_t k = 0; k < kHookCount; ++k)
        if (c->defines(static_cast<Hook>(1u << k))) runners_[k].push_back({s.host, c, s.cls->name});
  runnersDirty_ = false;
}

template <class Args, class Takes, class F>
void EffectInstance::eachDefining(Hook h, Args&& argsOf, Takes&& takes, F&& f) {
  if (!started_ || destroyed_) return;
  if (runnersDirty_) buildRunners();
  const std::vector<Runner>& list = runners_[hookIndex(h)];
  // By index, each runner read before its hook runs: a hook may add a controller, and a hook
  // it runs in turn rebuilds the lists under this loop. Each hook runs as its controller; the
  // actor before is back when all have run.
  TraceHub& hub = scene_.trace();
  ActorScope outside(hub, hub.actor());
  std::optional<ValueList> args;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Runner* r = list.data() + i;
    if (!takes(*r->host)) continue;
    HostComponent& host = *r->host;
    Controller& controller = *r->controller;
    if (hookListener_) {
      if (!args) args = argsOf();
      hookListener_->beforeHook({h, host, r->actor, *args});
    }
    hub.setActor(r->actor);
    f(host, controller);
  }
}

void EffectInstance::start() {
  if (started_ || destroyed_) return;
  // Hooks run in scene order, whatever order the loader found the controllers in; those of
  // one entity in the loader's order. A controller whose entity is not in the scene is dropped.
  std::erase_if(slots_, [&](const Slot& s) { return !s.host->entity() || !scene_.orderOf(*s.host->entity()); });
  auto order = [&](const Slot& s) { return *scene_.orderOf(*s.host->entity()); };
  auto before = [&](const Slot& a, const Slot& b) { return order(a) < order(b); };
  if (!std::is_sorted(slots_.begin(), slots_.end(), before)) std::stable_sort(slots_.begin(), slots_.end(), before);

  for (const Slot& s : slots_) {
    auto script = std::make_unique<Script>();
    script->className = s.cls->name;
    if (s.host->script()) script->module = s.host->script()->module;
    script->instance = newInstance(*s.cls, true);
    s.host->setIncluder(includer_.get());
    s.host->setScript(std::move(script));
  }
  runnersDirty_ = true;
  started_ = true;
  eachDefining(Hook::ComponentAdded, noArgs, [&](HostComponent& hc, Controller& c) {
    for (Entity* e : scene_.entities())
      for (const auto& comp : e->components()) c.onComponentAdded(hc, *comp);
  });
  for (const Slot& s : slots_)
    if (Controller* c = s.host->controller())
      for (const auto& [key, value] : s.host->properties().all()) c->setField(key, value);
  eachDefining(Hook::Start, noArgs, [](HostComponent& hc, Controller& c) { c.onStart(hc); });
}

int EffectInstance::sendEvent(const Event& e) {
  int received = 0;
  auto args = [&e] {
    ValueList out{Value(e.kind)};
    out.insert(out.end(), e.args.begin(), e.args.end());
    return out;
  };
  eachDefining(Hook::Event, args, [&](const HostComponent& hc) { return hc.wants(e.kind); },
               [&](HostComponent& hc, Controller& c) {
    ++received;
    c.onEvent(hc, e);
  });
  return received;
}

void EffectInstance::frame(double deltaTime) {
  if (!started_ || destroyed_) return;
  scene_.advanceTime(deltaTime);
  eachDefining(Hook::Update, [deltaTime] { return ValueList{Value(deltaTime)}; }, [&](HostComponent& hc, Controller& c) { c.onUpdate(hc, deltaTime); });
  for (auto& stage : timerStages_) stage(deltaTime);
  scene_.renderViews();
  for (auto& stage : renderStages_) stage(deltaTime);
}

void EffectInstance::seek(double time) {
  eachDefining(Hook::SeekToTime, [time] { return ValueList{Value(time)}; }, [&](HostComponent& hc, Controller& c) { c.seekToTime(hc, time); });
  eachDefining(Hook::Seek, [time] { return ValueList{Value(time)}; }, [&](HostComponent&, Controller& c) { c.seek(time); });
}

void EffectInstance::eachController(Hook hook, const HookCall& call) { eachDefining(hook, noArgs, call); }

std::vector<std::string> EffectInstance::leftUndone() const {
  std::vector<std::string> out;
  for (const auto& check : endChecks_)
    if (std::string s = check(); !s.empty()) out.push_back(std::move(s));
  return out;
}

const ModuleDef& EffectInstance::moduleNamed(const JsonAt& at) const {
  auto id = moduleIds.find(modulePathKey(at.text()));
  const ModuleDef* def = id == moduleIds.end() || !modules_ ? nullptr : modules_->find(id->second);
  if (!def) {
    std::vector<std::string> paths;
    for (const auto& [path, moduleId] : moduleIds) paths.push_back(path);
    at.fail("a module path listed under \"modules\"" + didYouMean(modulePathKey(at.text()), paths));
  }
  return *def;
}

void EffectInstance::setInputSize(int width, int height) { scene_.setInputSize(width, height); }

void EffectInstance::destroy() {
  if (destroyed_) return;
  eachDefining(Hook::Destroy, noArgs, [](HostComponent& hc, Controller& c) { c.onDestroy(hc); });
  destroyed_ = true;
}

}  // namespace fxkit
