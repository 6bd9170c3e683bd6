/*
 * Draws one frame per tracked region from a pool of prefab instances. A "trackFrames" event only
 * stores the regions and line style and sets dirty_; the next update then places the frames, so
 * several events between two updates cost one layout of frames. Frames in use sit in working_, in
 * the order of rects_, and spare ones wait hidden in idle_. At start the pipeline's cameras are
 * numbered, and whatever depends on the input size is set up then and again whenever that size
 * changes.
 */
#include "compositing/locked_box.h"

#include <string>
#include <string_view>

#include "foundation/value_lists.h"
#include "engine/prefab.h"
#include "foundation/event.h"
#include "foundation/math_fn.h"

namespace fxkit {

namespace {

constexpr std::string_view kTrackFrames = "trackFrames";
constexpr std::array kKeys{kTrackFrames};
constexpr std::string_view kTag = "KX_EFFECT_TAG LockedBox";
// The layer that the first camera of the numbered pipeline sees.
constexpr int kFrameLayer = 1;

// The "value" of a map entry that is itself a map: {"lineSize": {"value": [5, 50]}}.
const Value& valueOf(const ValueMap& m, std::string_view key) {
  // A missing key, an entry that is not a map and a missing "value" all give the absent value, so
  // callers need only one check.
  auto it = m.find(key);
  const ValueMap* inner = it == m.end() ? nullptr : it->second.asMap();
  if (!inner) return Value::absent();
  auto v = inner->find("value");
  return v == inner->end() ? Value::absent() : v->second;
}

void numberBelow(Entity& e, int layer) {
  e.layer = layer;
  for (Entity* c : e.children()) numberBelow(*c, layer);
}

}  // namespace

const ClassInfo& LockedBoxFrames::classInfo() {
  static const ClassInfo info{.name = "SeekModeScript", .eventKeys = eventKeysOf(kKeys)};
  return info;
}

void LockedBoxFrames::readAtLoad(EffectContext& fx, HostComponent&, const JsonAt&) { fx.readPrefab(kFramePrefab); }

void LockedBoxFrames::onStart(HostComponent& hc) {
  Scene& scene = hc.scene();
  numberPipeline(scene);
  w_ = scene.inputWidth();
  h_ = scene.inputHeight();
  if (const Prefabs* prefabs = scene.service<Prefabs>()) prefab_ = prefabs->find(kFramePrefab);
  if (Entity* e = scene.find("frames_camera")) framesCamera_ = e->get<Camera>();
  working_.clear();
  idle_.clear();
  blurX_ = meshMaterial(scene.find("blur1x"));
  blurY_ = meshMaterial(scene.find("blur1y"));
  if (framesCamera_) frameLayer_ = framesCamera_->renderTarget;
  // Must be set before layout, which uses the pointer unchecked once there is a frame layer.
  renderTextures_ = &scene.render().renderTextures();
  layout();
}

void LockedBoxFrames::numberPipeline(Scene& scene) {
  Entity* root = scene.find("@Pipeline");
  if (!root) return;
  // For the children camera A, mesh, camera B: A gets order 1 and mask 2, the mesh goes on layer 1
  // with A, and B gets order 2, mask 4 and layer 2. The number goes up before numberBelow runs, so
  // a camera's own subtree lies on the layer that it sees. Children ahead of the first camera get
  // layer 0, which is in none of these masks.
  int order = 0;
  std::uint64_t layer = 1;  // as a mask: camera k sees exactly layer index k
  for (Entity* child : root->children()) {
    if (auto* cam = child->get<Camera>()) {
      ++order;
      layer *= 2;
      cam->apply({.renderOrder = order, .layerMask = layer});
    }
    numberBelow(*child, order);
  }
}

void LockedBoxFrames::layout() {
  if (w_ <= 0 || h_ <= 0) return;  // no photo to lay out for
  // Half the input height makes one unit one pixel, the unit in which updateFrames places the
  // frames.
  if (framesCamera_) framesCamera_->apply({.orthographicScale = h_ * 0.5});
  if (blurX_) blurX_->setFloat("u_step_x", 1.0 / w_);
  if (blurY_) blurY_->setFloat("u_step_y", 1.0 / h_);
  if (frameLayer_) renderTextures_->resize(*frameLayer_, w_, h_);
}

void LockedBoxFrames::onUpdate(HostComponent& hc, double deltaTime) {
  Scene& scene = hc.scene();
  if (hc.authoring()) curTime += deltaTime;
  if (scene.inputWidth() != w_ || scene.inputHeight() != h_) {
    w_ = scene.inputWidth();
    h_ = scene.inputHeight();
    layout();
  }
  if (dirty_) updateFrames(scene);
}

void LockedBoxFrames::onEvent(HostComponent& hc, const Event& e) {
  if (!e.keyIs(kTrackFrames)) return;
  if (!takeRequest(e.arg(1), hc.log())) hc.log().warning(kTag, "\"trackFrames\" needs a map; the frames stay as they are");
}

// A value that is not a map changes nothing. Otherwise each part stands alone: a bad line size or
// colour keeps the earlier one, a bad frame entry is skipped, and a missing "frames" list empties
// the regions.
bool LockedBoxFrames::takeRequest(const Value& data, Logger& log) {
  const ValueMap* m = data.asMap();
  if (!m) return false;
  std::string faults;  // one warning for the event, naming each fault
  auto fault = [&faults](std::string_view what) { faults.append(faults.empty() ? "" : "; ").append(what); };
  // Read into locals first, so that a list with a bad number cannot leave stroke_ half changed.
  double size[2], colour[3];
  if (finiteNumbers(valueOf(*m, "lineSize"), size)) {
    stroke_[0] = size[0], stroke_[1] = size[1];
  } else {
    fault("\"lineSize\" is not a map whose \"value\" is 2 finite numbers (the line size stays)");
  }
  if (finiteNumbers(valueOf(*m, "lineColor"), colour)) {
    stroke_[2] = colour[0], stroke_[3] = colour[1], stroke_[4] = colour[2];
  } else {
    fault("\"lineColor\" is not a map whose \"value\" is 3 finite numbers (the line colour stays)");
  }
  rects_.clear();
  auto frames = m->find("frames");
  const ValueList* list = frames == m->end() ? nullptr : frames->second.asList();
  if (!list) fault("\"frames\" is not a list (no frames)");
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    const ValueMap* entry = (*list)[i].asMap();
    const std::optional<double> state = entry ? valueOf(*entry, "state").asFinite() : std::nullopt;
    double r[4];
    // A null entry leaves state empty, so the test stops before *entry is used.
    if (!state || !finiteNumbers(valueOf(*entry, "rect"), r)) {
      fault("frames[" + std::to_string(i) +
            "] is not a map of a finite \"state\" value and a \"rect\" value of 4 finite numbers (skipped)");
      continue;
    }
    // Entries with another state are dropped without a warning. The host's y points down, so a
    // rect of (-0.5, -0.8, 0.5, 0.2) is stored with top 0.8 and bottom -0.2.
    if (*state == 1) rects_.push_back({r[0], -r[1], r[2], -r[3]});  // y up
  }
  dirty_ = true;
  if (!faults.empty()) log.warning(kTag, "\"trackFrames\": " + faults);
  return true;
}

// On success working_ has grown by one, which updateFrames relies on when it indexes the new
// frame. Idle frames are used up before a new one is made, so the pool grows only to the largest
// number of regions shown at once.
bool LockedBoxFrames::takeFrame(Scene& scene) {
  if (!idle_.empty()) {
    working_.push_back(idle_.back());
    idle_.pop_back();
    return true;
  }
  if (!prefab_ || !framesCamera_) return false;
  // Frames are never destroyed, so the count gives each new one an unused number: frame_0, frame_1
  // and so on.
  const std::size_t made = working_.size() + idle_.size();
  Entity* e = prefab_->instantiate(scene, framesCamera_->entity(), "frame_" + std::to_string(made));
  if (!e) return false;
  e->layer = kFrameLayer;
  auto* t = e->get<Transform>();
  // updateFrames uses the transform unchecked, so a prefab without one is given one here.
  if (!t) t = e->add(std::make_unique<Transform>());
  working_.push_back({e, t, meshMaterial(e)});
  return true;
}

void LockedBoxFrames::updateFrames(Scene& scene) {
  const double w = w_, h = h_;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    // When no further frame can be made, the remaining regions go undrawn and the frames already
    // placed stay.
    if (i >= working_.size() && !takeFrame(scene)) break;
    const Frame& f = working_[i];
    if (!f.entity->visible()) f.entity->setVisible(true);
    const FrameRect& rc = rects_[i];
    // The edges become pixels counted from the left and bottom. The position below moves the
    // origin to the centre: with w = 1000, l = 200 and r = 600, x is -100 and the x scale is 200,
    // half the frame's width.
    const double l = step(-1, 1, rc.left) * w, r = step(-1, 1, rc.right) * w;
    const double b = step(-1, 1, rc.bottom) * h, t = step(-1, 1, rc.top) * h;
    const double fw = r - l, fh = t - b;
    if (f.material) {
      f.material->setVec2("u_size", {fw, fh});
      f.material->setVec2("u_paint", {stroke_[0], stroke_[1]});
      f.material->setVec4("u_color", {stroke_[2], stroke_[3], stroke_[4], 1});
    }
    f.transform->apply({.position = Vec3{(l + r - w) / 2, (b + t - h) / 2, -1}, .scale = Vec3{fw / 2, fh / 2, 1}});
  }
  // Surplus frames leave from the back, so working_[i] keeps matching rects_[i]. With 5 frames and
  // 3 regions the last two are hidden and kept for reuse.
  while (working_.size() > rects_.size()) {
    working_.back().entity->setVisible(false);
    idle_.push_back(working_.back());
    working_.pop_back();
  }
  dirty_ = false;
}

}  // namespace fxkit
