#include "engine/entity.h"

namespace fxkit {

const char* componentKindName(ComponentKind k) {
  static constexpr const char* names[] = {"meshRenderer",  "spriteRenderer", "camera",
                                          "transform",     "keyValueTable",  "host",
                                          "text",          "faceReshape",    "animator"};
  return names[static_cast<int>(k)];
}

Component* Entity::get(ComponentKind kind) const {
  for (const auto& c : components_)
    if (c->kind() == kind) return c.get();
  return nullptr;
}

Renderer* Entity::renderer() const {
  if (auto* c = get(ComponentKind::MeshRenderer)) return static_cast<Renderer*>(c);
  if (auto* c = get(ComponentKind::SpriteRenderer)) return static_cast<Renderer*>(c);
  return nullptr;
}

}  // namespace fxkit
