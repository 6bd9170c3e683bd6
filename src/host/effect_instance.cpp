#include "host/effect_instance.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "core/suggest.h"

namespace fxkit {

EffectInstance::EffectInstance() = default;

// The body runs before the members are destroyed, so onDestroy still finds the scene and the
// includer alive.
EffectInstance::~EffectInstance() { destroy(); }

bool EffectInstance::anyControllerDefines(Hook h) const {
  return std::any_of(slots_.begin(), slots_.end(), [h](const Slot& s) { return s.cls && s.cls->make.hooks().has(h); });
}

void EffectInstance::addController(HostComponent* hc, const ClassEntry* cls) {
  hc->setIncluder(includer_.get());
  slots_.push_back({hc, cls});
  runnersDirty_ = true;
}

namespace {
ValueList noArgs() { return {}; }
std::size_t hookIndex(Hook h) { return static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(h))); }
}  // namespace

// Counted first, so that each list is made once at its size: grown by doubling, lists of
// thousands of controllers were copied and their fresh pages faulted in several times over.
void EffectInstance::buildRunners() {
  std::array<std::size_t, kHookCount> counts{};
  for (const Slot& s : slots_)
    if (const Controller* c = s.host->controller())
      for (std::size_t k = 0; k < kHookCount; ++k)
        counts[k] += c->defines(static_cast<Hook>(1u << k));
  for (std::size_t k = 0; k < kHookCount; ++k) {
    runners_[k].clear();
    runners_[k].reserve(counts[k]);
  }
  for (const Slot& s : slots_)
    if (Controller* c = s.host->controller())
      for (std::size_t k = 0; k < kHookCount; ++k)
        if (c->defines(static_cast<Hook>(1u << k)))
          runners_[k].push_back({s.host, c, s.cls->name.c_str()});
  runnersDirty_ = false;
  ++listsBuilt_;
}

template <class Args, class Takes, class F>
void EffectInstance::eachDefining(Hook h, Args&& argsOf, Takes&& takes, F&& f) {
  if (!started_ || destroyed_) return;
  if (runnersDirty_) buildRunners();
  const std::vector<Runner>& list = runners_[hookIndex(h)];
  // A hook may add a controller, and a hook it runs in turn rebuilds the lists under this
  // loop: the walk goes on by index in the new list then. Each hook runs as its controller;
  // the actor before is back when all have run.
  TraceHub& hub = scene_.trace();
  ActorScope outside(hub, hub.actorText());
  std::optional<ValueList> args;
  std::uint64_t built = listsBuilt_;
  const Runner* r = list.data();
  const Runner* end = r + list.size();
  for (std::size_t i = 0; r != end; ++r, ++i) {
    if (!takes(*r->host)) continue;
    if (hookListener_) [[unlikely]] {
      if (!args) args = argsOf();
      hookListener_->beforeHook({h, *r->host, r->actor, *args});
    }
    hub.setActor(r->actor);
    f(*r->host, *r->controller);
    if (listsBuilt_ != built) [[unlikely]] {
      built = listsBuilt_;
      if (i >= list.size()) break;
      r = list.data() + i;
      end = list.data() + list.size();
    }
  }
}

// Hooks run in scene order, whatever order the loader found the controllers in; those of one
// entity in the loader's order. A controller whose entity is not in the scene is dropped. Each
// entity's index is read once and the slots counted into place by it: linear in controllers
// and entities, and no comparison chases pointers.
void EffectInstance::orderSlots() {
  std::vector<std::size_t> orders;
  orders.reserve(slots_.size());
  std::size_t kept = 0;
  bool sorted = true;
  for (const Slot& s : slots_) {
    const Entity* e = s.host->entity();
    const std::optional<std::size_t> o = e ? scene_.orderOf(*e) : std::nullopt;
    if (!o) continue;
    sorted = sorted && (orders.empty() || orders.back() <= *o);
    orders.push_back(*o);
    slots_[kept++] = s;
  }
  slots_.resize(kept);
  if (sorted) return;
  // Where each entity's controllers begin, then each slot into the next place of its entity.
  std::vector<std::size_t> place(scene_.entities().size() + 1, 0);
  for (std::size_t o : orders) ++place[o + 1];
  for (std::size_t i = 1; i < place.size(); ++i) place[i] += place[i - 1];
  std::vector<Slot> ordered(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) ordered[place[orders[i]]++] = slots_[i];
  slots_ = std::move(ordered);
}

void EffectInstance::start() {
  if (started_ || destroyed_) return;
  orderSlots();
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
  // An unlisted path, an unset registry and an id the registry lacks all end in the same failure.
  // The return below relies on at.fail not returning.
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
