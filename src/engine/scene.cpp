#include "engine/scene.h"

#include "engine/raster.h"

namespace fxkit {

Scene::Scene()
    : output_(makeRenderTexture("outputTex", kDefaultInputWidth, kDefaultInputHeight)),
      backend_(std::make_unique<CpuBackend>(std::make_shared<const ShaderRegistry>())) {
  renderTextures_.inputResized(inputWidth_, inputHeight_);
}
Scene::~Scene() = default;

Entity* Scene::createEntity(std::string name, Entity* parent) {
  owned_.push_back(std::make_unique<Entity>(this, std::move(name)));
  Entity* e = owned_.back().get();
  e->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(e);
  orderDirty_ = true;
  return e;
}

void Scene::collect(Entity* e, std::vector<Entity*>& out) const {
  out.push_back(e);
  for (Entity* c : e->children_) collect(c, out);
}

const std::vector<Entity*>& Scene::entities() const {
  if (orderDirty_) {
    ordered_.clear();
    for (Entity* r : roots_) collect(r, ordered_);
    orderDirty_ = false;
  }
  return ordered_;
}

Entity* Scene::find(std::string_view name) const {
  for (Entity* e : entities())
    if (e->name() == name) return e;
  return nullptr;
}

Entity* Scene::findBelow(const Entity* under, std::string_view name) const {
  if (!under) return nullptr;
  for (Entity* c : under->children()) {
    if (c->name() == name) return c;
    if (Entity* d = findBelow(c, name)) return d;
  }
  return nullptr;
}

Material* Scene::createMaterial(std::string name, std::string shader) {
  materials_.push_back(std::make_unique<Material>(std::move(name), std::move(shader), &trace_));
  return materials_.back().get();
}

Material* Scene::findMaterial(std::string_view name) const {
  for (const auto& m : materials_)
    if (m->name() == name) return m.get();
  return nullptr;
}

void Scene::attach(Renderer* renderer, Material* material) {
  if (!renderer || !material) return;
  renderer->materials.push_back(material);
  if (material->entityName().empty() && renderer->entity())
    material->setEntityName(renderer->entity()->name());
}

TexturePtr Scene::sharedTexture(std::string_view name) const {
  auto it = shared_.find(name);
  return it == shared_.end() ? nullptr : it->second;
}

void Scene::setInputSize(int width, int height) {
  inputWidth_ = width;
  inputHeight_ = height;
  output_->resize(width, height);
  renderTextures_.inputResized(width, height);
}

void Scene::registerCameraCallback(Camera* camera, CameraCallback cb) {
  if (camera && cb) cameraCallbacks_.emplace_back(camera, std::move(cb));
}

void Scene::runCameraCallbacks(int eventKind) {
  for (auto& [camera, cb] : cameraCallbacks_) cb(*camera, eventKind);
}

void Scene::submit(const CommandBuffer& buffer) {
  if (trace_.active()) {
    TraceRecord r{"commandBuffer", {}};
    r.add("name", buffer.name()).add("commands", describeCommands(buffer.commands()));
    trace_.emit(r);
  }
  submitted_.push_back(buffer.commands());
}

void Scene::runCommandBuffers() {
  // A buffer run here may not submit another, but take the queue first all the same.
  std::vector<CommandList> queue = std::move(submitted_);
  submitted_.clear();
  for (const CommandList& commands : queue) backend_->execute(commands, output_);
}

void Scene::setBackend(std::unique_ptr<Backend> backend) {
  if (backend) backend_ = std::move(backend);
}

}  // namespace fxkit
