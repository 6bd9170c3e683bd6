#include "host/effect_instance.h"

#include "core/suggest.h"

namespace fxkit {

EffectInstance::EffectInstance() = default;

EffectInstance::~EffectInstance() { destroy(); }

void EffectInstance::addController(HostComponent* hc, const ClassEntry* cls) {
  hc->setIncluder(includer_.get());
  slots_.push_back({hc, cls});
}

template <class F>
void EffectInstance::eachDefining(Hook h, F&& f) {
  if (!started_ || destroyed_) return;
  for (const Slot& s : slots_)
    if (Controller* c = s.host->controller(); c && c->defines(h)) {
      ActorScope actor(scene_.trace(), s.cls->name);
      f(*s.host, *c);
    }
}

void EffectInstance::start() {
  if (started_ || destroyed_) return;
  // Hooks run in scene order, whatever order the loader found the controllers in.
  std::vector<Slot> ordered;
  for (Entity* e : scene_.entities())
    for (const Slot& s : slots_)
      if (s.host->entity() == e) ordered.push_back(s);
  slots_ = std::move(ordered);

  for (const Slot& s : slots_) {
    auto script = std::make_unique<Script>();
    script->className = s.cls->name;
    if (s.host->script()) script->module = s.host->script()->module;
    script->instance = newInstance(*s.cls, true);
    s.host->setIncluder(includer_.get());
    s.host->setScript(std::move(script));
  }
  started_ = true;
  eachDefining(Hook::ComponentAdded, [&](HostComponent& hc, Controller& c) {
    for (Entity* e : scene_.entities())
      for (const auto& comp : e->components()) c.onComponentAdded(hc, *comp);
  });
  for (const Slot& s : slots_)
    if (Controller* c = s.host->controller())
      for (const auto& [key, value] : s.host->properties().all()) c->setField(key, value);
  eachDefining(Hook::Start, [](HostComponent& hc, Controller& c) { c.onStart(hc); });
}

int EffectInstance::sendEvent(const Event& e) {
  int received = 0;
  eachDefining(Hook::Event, [&](HostComponent& hc, Controller& c) {
    if (!hc.wants(e.kind)) return;
    ++received;
    c.onEvent(hc, e);
  });
  return received;
}

void EffectInstance::frame(double deltaTime) {
  if (!started_ || destroyed_) return;
  scene_.advanceTime(deltaTime);
  eachDefining(Hook::Update, [&](HostComponent& hc, Controller& c) { c.onUpdate(hc, deltaTime); });
  for (auto& stage : timerStages_) stage(deltaTime);
  scene_.renderViews();
  for (auto& stage : renderStages_) stage(deltaTime);
}

void EffectInstance::seek(double time) {
  eachDefining(Hook::SeekToTime, [&](HostComponent& hc, Controller& c) { c.seekToTime(hc, time); });
  eachDefining(Hook::Seek, [&](HostComponent&, Controller& c) { c.seek(time); });
}

void EffectInstance::eachController(Hook hook, const HookCall& call) { eachDefining(hook, call); }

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
  eachDefining(Hook::Destroy, [](HostComponent& hc, Controller& c) { c.onDestroy(hc); });
  destroyed_ = true;
}

}  // namespace fxkit
