/*
 * Keeps an entity tree and derives two caches from it: the depth-first order with its name index,
 * and the camera list. contentChanged marks them stale and the next reader rebuilds them. Drawing
 * a frame sorts the visible cameras, runs their callbacks and hands each view to the render
 * context with the ordered entities. Faults, driver messages among them, go to the logger and then
 * to the listener.
 */
#include "engine/scene.h"

#include <algorithm>

namespace fxkit {

Scene::Scene() {
  trace_.setLogger(&logger_);
  routeDriverMessages();
}

void Scene::routeDriverMessages() {
  // The callback holds this scene's address, which stays right because a Scene can be neither
  // copied nor moved.
  render_.setDriverMessages([this](const std::string& m) { fault(LogLevel::Warning, "engine", m); });
}
Scene::~Scene() = default;

Entity* Scene::createEntity(std::string name, Entity* parent) {
  owned_.push_back(std::make_unique<Entity>(this, std::move(name)));
  Entity* e = owned_.back().get();
  e->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(e);
  // Null stands for a change of the tree itself, so both the order and the camera list go stale.
  contentChanged(nullptr);
  return e;
}

void Scene::reportCreated(const Entity& e, std::string_view prefab) {
  if (!trace_.wants(TraceOp::Entity)) return;
  TraceRecord r{"entity", {}};
  r.add("entity", e.name()).add("prefab", prefab);
  r.add("parent", e.parent() ? Value(e.parent()->name()) : Value());
  trace_.emit(r);
}

void Scene::collect(Entity* e, std::vector<Entity*>& out) const {
  out.push_back(e);
  for (Entity* c : e->children_) collect(c, out);
}

// Rebuilds the order and the name index together when stale. emplace keeps the first entry of a
// name: with two entities "a" at indexes 2 and 5, find("a") gives the one at 2.
const std::vector<Entity*>& Scene::entities() const {
  if (orderDirty_) {
    ordered_.clear();
    for (Entity* r : roots_) collect(r, ordered_);
    byName_.clear();
    byName_.reserve(ordered_.size());
    for (std::size_t i = 0; i < ordered_.size(); ++i) {
      ordered_[i]->order_ = i;
      byName_.emplace(ordered_[i]->name(), ordered_[i]);
    }
    orderDirty_ = false;
  }
  return ordered_;
}

std::optional<std::size_t> Scene::orderOf(const Entity& e) const {
  if (e.scene() != this) return std::nullopt;
  // Called for its side effect: it refreshes order_, which may be stale or not yet set.
  entities();
  return e.order_;
}

Entity* Scene::find(std::string_view name) const {
  entities();
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Walks the tree because the name index holds just the first entity of each name, which may lie
// outside `under`. A child is tested before its own descendants, and those before its next
// sibling.
Entity* Scene::findBelow(const Entity* under, std::string_view name) const {
  if (!under) return nullptr;
  for (Entity* c : under->children()) {
    if (c->name() == name) return c;
    if (Entity* d = findBelow(c, name)) return d;
  }
  return nullptr;
}

void Scene::attach(Renderer* renderer, Material* material) {
  if (!renderer || !material) return;
  renderer->materials.push_back(material);
  // Fills in a missing name only, so a material attached to several renderers keeps the name it
  // got first.
  if (material->entityName().empty() && renderer->entity())
    material->setEntityName(renderer->entity()->name());
}

void Scene::publishTexture(const std::string& name, TexturePtr t) {
  TexturePtr& slot = shared_[name];
  if (slot == t) return;
  slot = std::move(t);
  if (!trace_.wants(TraceOp::SharedTexture)) return;
  TraceRecord r{"sharedTexture", {}};
  r.add("name", name).add("texture", slot ? Value(slot->name()) : Value());
  trace_.emit(r);
}

TexturePtr Scene::sharedTexture(std::string_view name) const {
  auto it = shared_.find(name);
  return it == shared_.end() ? nullptr : it->second;
}

void Scene::fault(LogLevel level, std::string_view tag, const std::string& message) {
  logger_.log(level, tag, message);
  if (faultListener_) faultListener_(message);
}

void Scene::setInputSize(int width, int height) {
  inputWidth_ = width;
  inputHeight_ = height;
  render_.inputResized(width, height);
}

void Scene::setInputImage(const ImageBuffer& image) {
  setInputSize(image.width, image.height);
  render_.setInputImage(image);
}

void Scene::registerCameraCallback(Camera* camera, CameraCallback cb) {
  // An empty callback is refused here because calling an empty std::function throws.
  if (camera && cb) cameraCallbacks_.emplace_back(camera, std::move(cb));
}

void Scene::contentChanged(const Component* changed) {
  if (!changed) orderDirty_ = true;
  // A new entity moves the scene index of those after it in the tree.
  if (!changed || changed->kind() == ComponentKind::Camera) {
    camerasDirty_ = true;
    // The dirty flag is cleared by the next cameras() call, so renderViews compares this counter
    // to learn of changes made during a frame.
    ++cameraChanges_;
  }
}

const std::vector<Scene::CameraSlot>& Scene::cameras() {
  if (!camerasDirty_) return cameras_;
  cameras_.clear();
  const std::vector<Entity*>& all = entities();
  for (std::size_t i = 0; i < all.size(); ++i)
    for (const auto& c : all[i]->components())
      if (c->kind() == ComponentKind::Camera) {
        // The first camera of an entity is its camera, as Entity::get finds it.
        cameras_.push_back({i, static_cast<Camera*>(c.get())});
        // Leaves the component loop only; the scan goes on with the next entity.
        break;
      }
  camerasDirty_ = false;
  return cameras_;
}

// Compares addresses without reading through `c`, so it can be asked about a camera that is
// already gone.
bool Scene::holdsCamera(const Camera* c) {
  for (const CameraSlot& s : cameras())
    if (s.camera == c) return true;
  return false;
}

void Scene::renderViews() {
  views_.clear();
  for (const CameraSlot& c : cameras())
    if (visibleInTree(*c.camera->entity())) views_.push_back({c.camera->renderOrder, c.index, c.camera});
  // Scene order breaks ties, so the sort needs no stable buffer.
  std::sort(views_.begin(), views_.end(), [](const ViewSlot& a, const ViewSlot& b) {
    // Views given as (order, index) (1, 0), (0, 5), (0, 2) draw as (0, 2), (0, 5), (1, 0).
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });
  // A callback may remove a camera of this frame's list; it no longer draws.
  const std::uint64_t gathered = cameraChanges_;
  // The counter is compared first, so a frame whose callbacks change no camera or entity skips the
  // list search.
  auto gone = [&](const Camera* c) { return cameraChanges_ != gathered && !holdsCamera(c); };
  for (const ViewSlot& v : views_) {
    if (gone(v.camera)) continue;
    // By index, over the callbacks there were: one may register another while it runs.
    for (std::size_t k = 0, n = cameraCallbacks_.size(); k < n; ++k) {
      auto& [camera, cb] = cameraCallbacks_[k];
      if (camera == v.camera) cb(*camera, kCameraBeforeRender);
    }
    // Asked again because this view's own callbacks may have removed its camera; the check above
    // covers those of earlier views.
    if (gone(v.camera)) continue;
    // entities() is fetched anew for each view, so an entity made by a callback is in the list
    // passed on.
    render_.drawView(*v.camera, entities());
  }
}

}  // namespace fxkit
