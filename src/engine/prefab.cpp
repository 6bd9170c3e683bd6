/*
 * Copies a prefab's entity subtree into a running scene and keeps prefabs by path. instantiate
 * finds the source's first root entity and hands it to copy, which makes the entity, then its
 * components, then its children by recursion. The source is only read, so one prefab can be
 * instantiated many times.
 */
#include "engine/prefab.h"

namespace fxkit {

Prefab::Prefab(std::string path) : path_(std::move(path)), source_(std::make_unique<Scene>()) {}

const Entity* Prefab::root() const {
  const auto& all = source_->entities();
  return all.empty() ? nullptr : all.front();
}

Entity* Prefab::instantiate(Scene& scene, Entity* parent, std::string name) const {
  const Entity* from = root();
  return from ? copy(scene, *from, parent, std::move(name)) : nullptr;
}

Entity* Prefab::copy(Scene& scene, const Entity& from, Entity* parent, std::string name) const {
  Entity* e = scene.createEntity(std::move(name), parent);
  scene.reportCreated(*e, path_);
  e->layer = from.layer;
  if (!from.visible()) e->setVisible(false);
  for (const auto& c : from.components()) {
    // The kinds a prefab holds: renderers, transforms and key-value tables.
    if (auto* r = dynamic_cast<const Renderer*>(c.get())) {
      // The new component must be of the source's kind, or a sprite renderer would come out as a
      // mesh renderer. The cast gives both branches the type Renderer*.
      Renderer* to = r->kind() == ComponentKind::SpriteRenderer
                         ? static_cast<Renderer*>(e->add(std::make_unique<SpriteRenderer>()))
                         : e->add(std::make_unique<MeshRenderer>());
      to->mesh = r->mesh;
      for (const Material* m : r->materials) scene.attach(to, scene.render().copyMaterial(*m));
    } else if (auto* t = dynamic_cast<const Transform*>(c.get())) {
      auto* to = e->add(std::make_unique<Transform>());
      to->position = t->position;
      to->rotation = t->rotation;
      to->scale = t->scale;
    } else if (auto* kv = dynamic_cast<const KeyValueTable*>(c.get())) {
      e->add(std::make_unique<KeyValueTable>())->entries = kv->entries;
    }
  }
  // Only the subtree's root takes the caller's name; descendants keep theirs.
  for (const Entity* child : from.children()) copy(scene, *child, e, child->name());
  return e;
}

const Prefab* Prefabs::find(std::string_view path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : it->second.get();
}

// Replacing a prefab destroys the earlier one, so pointers that find gave for that path dangle;
// those for other paths stay valid.
const Prefab& Prefabs::add(std::unique_ptr<Prefab> prefab) {
  auto& slot = byPath_[prefab->path()];
  slot = std::move(prefab);
  return *slot;
}

}  // namespace fxkit
