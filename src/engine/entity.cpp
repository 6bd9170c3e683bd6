/*
 * Finds, removes and reports on the components an entity owns, works out its world transform from
 * its ancestors, and sends trace records for visibility and table changes when the scene's trace
 * hub wants them.
 */
#include "engine/entity.h"

#include <algorithm>

#include "engine/scene.h"

namespace fxkit {

const char* componentKindName(ComponentKind k) {
  static constexpr const char* names[] = {"meshRenderer",  "spriteRenderer", "camera",
                                          "transform",     "keyValueTable",  "host",
                                          "text",          "faceReshape",    "animator",
                                          "brushInputProcessor", "brushMeshGenerator"};
  // The kind's number is the index, so each name must sit at that position.
  return names[static_cast<int>(k)];
}

void Entity::setVisible(bool v) {
  visible_ = v;
  if (!scene_ || !scene_->trace().wants(TraceOp::Visible)) return;
  TraceRecord r{"visible", {}};
  r.add("entity", name_).add("value", v);
  scene_->trace().emit(r);
}

void KeyValueTable::set(std::string_view key, Value v) {
  TraceHub* hub = entity() && entity()->scene() ? &entity()->scene()->trace() : nullptr;
  if (hub && hub->wants(TraceOp::Table)) {
    TraceRecord r{"table", {}};
    r.add("entity", entity()->name()).add("key", key).add("value", v);
    hub->emit(r);
  }
  // v is moved from here, so the trace record has to be built before this line. An existing key
  // gets the new value.
  entries.insert_or_assign(std::string(key), std::move(v));
}

Component* Entity::get(ComponentKind kind) const {
  for (const auto& c : components_)
    if (c->kind() == kind) return c.get();
  return nullptr;
}

bool Entity::remove(const Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == c; });
  if (it == components_.end()) return false;
  // The scene is told while the component still exists; after erase the pointer would dangle.
  changed(it->get());
  components_.erase(it);
  return true;
}

void Entity::changed(const Component* c) {
  if (scene_) scene_->contentChanged(c);
}

Renderer* Entity::renderer() const {
  if (auto* c = get(ComponentKind::MeshRenderer)) return static_cast<Renderer*>(c);
  if (auto* c = get(ComponentKind::SpriteRenderer)) return static_cast<Renderer*>(c);
  return nullptr;
}

// Walks up to the root, putting each ancestor's matrix on the left: C under P under R gives R · P
// · C. An entity without a Transform leaves the product unchanged.
Mat4 Entity::worldTransform() const {
  Mat4 m = Mat4::identity();
  for (const Entity* e = this; e; e = e->parent_)
    if (auto* t = static_cast<const Transform*>(e->get(ComponentKind::Transform)))
      m = t->local() * m;
  return m;
}

}  // namespace fxkit
