/*
 * Carries a time from a clock field to a material or to other controllers. The clock form advances
 * curTime itself and writes the result to its material, while the broadcaster reads a time and
 * hands it to each other controller that defines SeekToTime. The remaining forms keep the fields
 * for binding and at most write one value on an event. Materials are looked up in onStart, so it
 * has to run before seeks or events have an effect.
 */
#include "foundation/seek_mode.h"

namespace fxkit {

namespace {
constexpr std::string_view kHolderKey = "intensity";  // the key holder's one key
ClassInfo clockInfo(double max, std::vector<std::string> keys = {}) {
  // clockInfo(3.0) declares a curTime slider from 0 to 3, starting at 0. The maximum is only
  // declared: nothing here holds curTime to it.
  return {"SeekModeScript", {{"curTime", 0.0, 0.0, max}}, {}, std::move(keys)};
}
}  // namespace

void SeekModeBase::bindFields(FieldBinder& b) {
  b("startTime", startTime);
  b("endTime", endTime);
  b("curTime", curTime);
}

const ClassInfo& SeekHolder::classInfo() {
  static const ClassInfo info = clockInfo(3.0);
  return info;
}

void SeekHolder::onStart(HostComponent& hc) { material_ = meshMaterial(hc.scene().find("SeekModeScript")); }

const ClassInfo& SeekKeyHolder::classInfo() {
  static const ClassInfo info = clockInfo(3.0, {std::string(kHolderKey)});
  return info;
}

void SeekKeyHolder::onEvent(HostComponent&, const Event& e) {
  if (!e.keyIs(kHolderKey)) return;
  auto v = e.finite(1);
  if (v && material_) material_->setFloat("uniAlpha", *v);
}

const ClassInfo& SeekClock::classInfo() {
  static const ClassInfo info = clockInfo(10.0);
  return info;
}

void SeekClock::bindFields(FieldBinder& b) {
  SeekModeBase::bindFields(b);
  b("width", width);
  b("height", height);
}

void SeekClock::onStart(HostComponent& hc) {
  Entity* table = hc.scene().find("Table");
  table_ = table ? table->get<KeyValueTable>() : nullptr;
  properties_ = &hc.properties();
  material_ = meshMaterial(hc.scene().find("Pass0"));
  // Resolved once, so the write in each frame goes by id instead of by name.
  if (material_) iTime_ = material_->param("iTime");
}

void SeekClock::onUpdate(HostComponent& hc, double deltaTime) {
  // Advanced before the seek, so the first frame already counts its own deltaTime. With curTime 0,
  // startTime 1 and deltaTime 0.5 the seek gets -0.5; the result is neither clamped nor wrapped at
  // endTime.
  curTime += deltaTime;
  seekToTime(hc, curTime - startTime);
}

// Leaves curTime alone, so a time sent by a broadcaster lasts only until the next onUpdate writes
// the clock's own.
void SeekClock::seekToTime(HostComponent&, double time) {
  if (material_) material_->setFloat(iTime_, time);
}

const ClassInfo& SeekInert::classInfo() {
  static const ClassInfo info = [] {
    ClassInfo i = clockInfo(10.0);
    i.takesNoKeys = true;
    return i;
  }();
  return info;
}

void SeekInert::bindFields(FieldBinder& b) {
  SeekModeBase::bindFields(b);
  b("width", width);
  b("height", height);
  b("speed", speed);
}

SeekBroadcaster::SeekBroadcaster(std::string entity, HookSet hooks)
    : SeekModeBase(hooks, 3.0), entity_(std::move(entity)) {}

const ClassInfo& SeekBroadcaster::classInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}};
  return info;
}

void SeekBroadcaster::onStart(HostComponent& hc) { material_ = meshMaterial(hc.scene().find(entity_)); }

void SeekBroadcaster::onUpdate(HostComponent& hc, double) {
  // curTime is not advanced here; it holds what was last stored in the field.
  if (!hc.authoring()) {
    seekToTime(hc, curTime - startTime);
    return;
  }
  // In the authoring tool the clock is the camera controller's.
  Controller* clock = controllerOf(hc.scene().find("Camera_entity"));
  if (!clock) return;
  // Only curTime comes from the camera's clock; the offset is still this controller's startTime. A
  // field that is not a number skips the seek for this frame.
  if (auto t = clock->getField("curTime").asNumber()) seekToTime(hc, *t - startTime);
}

void SeekBroadcaster::seekToTime(HostComponent& hc, double time) {
  // Runs before the walk, so a derived effect's startStep is done before another controller
  // receives the first time.
  if (!started_) {
    startStep();
    started_ = true;
  }
  // A broadcaster on an entity not named "SeekModeScript" reaches itself in the walk; the
  // guard turns that into one broadcast instead of endless recursion.
  if (broadcasting_) return;
  broadcasting_ = true;
  for (Entity* e : hc.scene().entities()) {
    // Skips by name, so each entity called this is left out, whether or not it holds this
    // controller.
    if (e->name() == "SeekModeScript") continue;
    auto* other = static_cast<HostComponent*>(e->get(ComponentKind::Host));
    Controller* c = other ? other->controller() : nullptr;
    // The hook test passes over controllers that do not override seekToTime. The host passed on is
    // the receiver's own, not hc.
    if (c && c->defines(Hook::SeekToTime)) c->seekToTime(*other, time);
  }
  broadcasting_ = false;
}

}  // namespace fxkit
