/*
 * Links a host component to its controller, its package's modules and the scene's cameras, and
 * finds controllers and materials on entities, giving null when a link on the way is absent.
 */
#include "foundation/host_component.h"

namespace fxkit {

bool HostComponent::wants(int kind) const {
  return kind == event_kind::SetIntensity || kind == event_kind::NodeUpdate ||
         subscribed_.count(kind) > 0;
}

void HostComponent::registerCameraCallback(std::string method, Camera* camera) {
  // The controller is looked up at each call, so a script set after registration is the one
  // called. The lambda holds this, which must still be valid then.
  scene().registerCameraCallback(camera, [this, method = std::move(method)](Camera& c, int kind) {
    if (Controller* ctl = controller()) ctl->onCameraCallback(method, *this, c, kind);
  });
}

const std::any* HostComponent::include(std::string_view relative) const {
  if (!includer_ || !script_) return nullptr;
  return includer_->include(script_->module, relative);
}

Controller* controllerOf(const Entity* e) {
  if (!e) return nullptr;
  // The cast relies on HostComponent's constructor, which gives it this kind.
  auto* hc = static_cast<HostComponent*>(e->get(ComponentKind::Host));
  return hc ? hc->controller() : nullptr;
}

Material* rendererMaterial(const Entity* e) {
  Renderer* r = e ? e->renderer() : nullptr;
  return r ? r->material() : nullptr;
}

namespace {
Material* materialOf(const Entity* e, ComponentKind kind) {
  auto* r = e ? static_cast<Renderer*>(e->get(kind)) : nullptr;
  return r ? r->material() : nullptr;
}
}  // namespace

Material* meshMaterial(const Entity* e) { return materialOf(e, ComponentKind::MeshRenderer); }

Material* spriteMaterial(const Entity* e) { return materialOf(e, ComponentKind::SpriteRenderer); }

}  // namespace fxkit
