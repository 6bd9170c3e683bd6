#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace fxkit {

class Scene;

class Entity {
 public:
  Entity(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  const std::string& name() const { return name_; }
  Scene* scene() const { return scene_; }
  Entity* parent() const { return parent_; }
  const std::vector<Entity*>& children() const { return children_; }

  bool visible() const { return visible_; }
  // Shows or hides the entity, reported as {"op": "visible"}.
  void setVisible(bool v);
  int layer = 0;

  // Takes ownership; returns the component for convenience.
  template <class T>
  T* add(std::unique_ptr<T> c) {
    T* raw = c.get();
    raw->attach(this);
    components_.push_back(std::move(c));
    changed(raw);
    return raw;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Removes and destroys the component; false when the entity does not hold it.
  bool remove(const Component* c);

  // First component of a kind, or null.
  Component* get(ComponentKind kind) const;
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  // The renderer of whatever kind it is (mesh first, then sprite).
  Renderer* renderer() const;
  // Where the entity's renderers draw from: its Transform composed with those of the entities
  // above it (parent · child); identity where an entity has none.
  Mat4 worldTransform() const;

 private:
  friend class Scene;
  // Tells the scene (Scene::contentChanged).
  void changed(const Component* c);
  Scene* scene_;
  std::string name_;
  Entity* parent_ = nullptr;
  bool visible_ = true;
  std::size_t order_ = 0;  // its index in the scene order, kept by the scene
  std::vector<Entity*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace fxkit
