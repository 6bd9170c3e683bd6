#include "engine/render/render_context.h"

#include <algorithm>
#include <cmath>

#include "core/overloaded.h"
#include "engine/render/cpu_driver.h"
#include "engine/render/texture_trace.h"
#include "engine/entity.h"

// GCC 12 reports moved command variants as maybe uninitialised when the list grows; they
// are not (every alternative is fully initialised).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace fxkit {

namespace {
// What a renderer without a mesh of its own draws: the whole target.
std::shared_ptr<const Mesh> fullScreenQuad() {
  auto m = std::make_shared<Mesh>("quad");
  m->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->addSubMesh({0, 1, 2, 0, 2, 3});
  return m;
}

// A camera's view of its target: its viewport's edges rounded to whole pixels (so that
// viewports that tile a target leave no gap), its orthographic projection (kept to the
// viewport's aspect when the camera asks), its clear. Written
// into `view` field by field: a fresh one per camera costs more than the rest of the view.
void cameraView(const Camera& camera, Texture* target, ViewDesc& view) {
  view.target = target;
  if (camera.clear)
    view.clear = camera.clearColor;
  else
    view.clear.reset();
  view.x = view.y = 0;
  view.width = target->width();
  view.height = target->height();
  if (const Viewport& v = camera.viewport; v != Viewport{}) {
    // Fractions past the target (set by code) are clamped to it; NaN is 0.
    auto edge = [](double f, int size) {
      return static_cast<int>((std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0)) * size + 0.5);
    };
    view.x = edge(v.x, view.width);
    view.y = edge(v.y, view.height);
    view.width = std::max(0, edge(v.x + v.width, view.width) - view.x);
    view.height = std::max(0, edge(v.y + v.height, view.height) - view.y);
  }
  const double aspect = camera.keepAspect && view.width > 0 && view.height > 0
                            ? static_cast<double>(view.width) / view.height
                            : 1.0;
  view.projection[0][0] = 1 / (camera.orthographicScale * aspect);
  view.projection[1][1] = 1 / camera.orthographicScale;
}

// Whether the entity or one above it has a Transform: most draw with the identity.
bool movedInTree(const Entity& e) {
  for (const Entity* p = &e; p; p = p->parent())
    if (p->get(ComponentKind::Transform)) return true;
  return false;
}
}  // namespace

bool visibleInTree(const Entity& e) {
  for (const Entity* p = &e; p; p = p->parent())
    if (!p->visible()) return false;
  return true;
}

RenderContext::RenderContext(TraceHub& trace, int width, int height)
    : trace_(trace),
      shaders_(std::make_shared<const ShaderRegistry>()),
      driver_(std::make_unique<CpuDriver>()),
      textures_(*driver_),
      output_(textures_.create({.name = kOutputName, .width = width, .height = height, .renderTarget = true})),
      input_(textures_.create({.name = kInputName, .width = width, .height = height})),
      renderTextures_(trace, textures_),
      quad_(fullScreenQuad()) {
  renderTextures_.inputResized(width, height);
  globals_.insert_or_assign(kInputGlobal, input_);
}

RenderContext::~RenderContext() {
  for (const auto& p : programs_) driver_->destroyProgram(*p);
  for (const auto& p : sourcePrograms_) driver_->destroyProgram(*p);
}

Material* RenderContext::createMaterial(std::string name, std::string shader) {
  const Program* program = shader.empty() ? nullptr : addProgram(shader);
  materials_.push_back(std::make_unique<Material>(std::move(name), std::move(shader), &trace_));
  materials_.back()->setProgram(program);
  return materials_.back().get();
}

Material* RenderContext::createSourceMaterial(std::string name, ProgramSources sources) {
  sourcePrograms_.push_back(std::make_unique<Program>(name, nullptr, std::move(sources)));
  announce(*sourcePrograms_.back());
  materials_.push_back(std::make_unique<Material>(std::move(name), "", &trace_));
  materials_.back()->setProgram(sourcePrograms_.back().get());
  return materials_.back().get();
}

Material* RenderContext::copyMaterial(const Material& from) {
  Material* m = createMaterial(from.name(), from.shader());
  m->copyStateOf(from);
  return m;
}

const Program* RenderContext::findProgram(std::string_view shader) const {
  for (const auto& p : programs_)
    if (p->shader() == shader) return p.get();
  return nullptr;
}

const Program* RenderContext::addProgram(std::string shader, ProgramSources sources) {
  if (const Program* p = findProgram(shader)) return p;
  std::shared_ptr<const CpuShader> cpu;
  if (const CpuShader* found = shaders_->find(shader)) cpu = {shaders_, found};
  programs_.push_back(std::make_unique<Program>(std::move(shader), std::move(cpu), std::move(sources)));
  announce(*programs_.back());
  return programs_.back().get();
}

void RenderContext::setShaders(std::shared_ptr<const ShaderRegistry> shaders) {
  if (!shaders) return;
  shaders_ = std::move(shaders);
  for (const auto& p : programs_) {
    driver_->destroyProgram(*p);
    const CpuShader* found = shaders_->find(p->shader());
    p->cpu_ = found ? std::shared_ptr<const CpuShader>(shaders_, found) : nullptr;
    announce(*p);
  }
}

Material* RenderContext::findMaterial(std::string_view name) const {
  for (const auto& m : materials_)
    if (m->name() == name) return m.get();
  return nullptr;
}

void RenderContext::inputResized(int width, int height) {
  textures_.resize(*output_, width, height);
  // A photo set at this size stays.
  if (input_->width() != width || input_->height() != height)
    textures_.resize(*input_, width, height);
  renderTextures_.inputResized(width, height);
}

void RenderContext::setInputImage(const ImageBuffer& image) {
  if (input_->width() != image.width || input_->height() != image.height)
    textures_.resize(*input_, image.width, image.height);
  driver_->upload(*input_, rgba8Pixels(image));
}

void RenderContext::submit(const CommandBuffer& buffer) {
  if (trace_.wants(TraceOp::CommandBuffer)) {
    TraceRecord r{"commandBuffer", {}};
    r.add("name", buffer.name()).add("commands", describeCommands(buffer.commands()));
    trace_.emit(r);
  }
  if (queued_ < submitted_.size())
    submitted_[queued_] = buffer.commands();
  else
    submitted_.push_back(buffer.commands());
  ++queued_;
}

void RenderContext::runCommandBuffers() {
  // A buffer run here may not submit another, but take the queue first all the same: what
  // is submitted meanwhile waits in the other set of slots.
  std::swap(submitted_, running_);
  const std::size_t n = queued_;
  queued_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (observer_) observer_(running_[i]);
    execute(running_[i]);
    // Run, it lets go of its textures and meshes; the slot keeps its storage.
    running_[i].clear();
  }
}

void RenderContext::switchView(const ViewDesc& view) {
  endView();
  viewTarget_ = view.target;
  if (view.target) driver_->beginView(view);
}

void RenderContext::endView() {
  if (viewTarget_) driver_->endView();
  viewTarget_ = nullptr;
}

void RenderContext::execute(const CommandList& commands) {
  // Draws land in the output until a buffer binds a target; a buffer that binds none (null)
  // draws nowhere until it binds another.
  Texture* target = output_.get();
  switchView(ViewDesc::whole(target));
  const Overloaded run{
      [&](const cmd::SetTarget& s) {
        target = s.target.get();
        switchView(ViewDesc::whole(target));
      },
      [&](const cmd::Clear& c) {
        if (target) switchView(ViewDesc::whole(target, c.color));
      },
      [&](const cmd::Copy& c) {
        if (c.from && c.to) driver_->copyTexture(*c.from, *c.to);
      },
      [&](const cmd::DrawMesh& d) {
        if (target)
          driver_->draw({d.mesh.get(), d.subMesh, d.material, d.pass, d.block ? &*d.block : nullptr,
                         d.model, &globals_});
      },
      [&](const cmd::SetGlobalTexture& g) { globals_.insert_or_assign(g.name, g.texture); },
  };
  for (const Command& c : commands) std::visit(run, c);
  endView();
}

void RenderContext::drawView(const Camera& camera, const std::vector<Entity*>& entities) {
  Texture* camTarget = camera.renderTarget ? camera.renderTarget.get() : output_.get();
  ViewDesc& view = cameraView_;
  cameraView(camera, camTarget, view);
  switchView(view);
  view.clear.reset();  // coming back to the camera's target after a pass target does not clear
  for (const Entity* e : entities) {
    if (e->layer < 0 || e->layer > 63 || !(camera.layerMask >> e->layer & 1u)) continue;
    const Renderer* r = e->renderer();
    if (!r || r->materials.empty() || !visibleInTree(*e)) continue;
    const Mesh* mesh = r->mesh ? r->mesh.get() : quad_.get();
    DrawCall call{mesh, 0, nullptr, 0, nullptr, Mat4::identity(), &globals_};
    if (movedInTree(*e)) call.model = e->worldTransform();
    // Material i draws sub-mesh i; materials past the last sub-mesh draw the last one again.
    const int lastSubMesh = std::max(0, mesh->subMeshCount() - 1);
    for (std::size_t i = 0; i < r->materials.size(); ++i) {
      const Material* m = r->materials[i];
      call.material = m;
      call.subMesh = i < static_cast<std::size_t>(lastSubMesh) ? static_cast<int>(i) : lastSubMesh;
      for (int p = 0; p < m->passCount(); ++p) {
        const TexturePtr& passTarget = m->passTargetRef(p);
        Texture* t = passTarget ? passTarget.get() : camTarget;
        if (t != viewTarget_) {
          // A pass target is drawn whole, through the camera's projection.
          ViewDesc passView = t == camTarget ? view : ViewDesc::whole(t);
          passView.projection = view.projection;
          switchView(passView);
        }
        call.pass = p;
        driver_->draw(call);
      }
    }
  }
  endView();
}

std::vector<std::uint8_t> RenderContext::readPixels(const Texture& texture) {
  std::vector<std::uint8_t> out;
  driver_->readPixels(texture, out);
  return out;
}

void RenderContext::setDriver(std::unique_ptr<Driver> driver) {
  if (!driver) return;
  for (const auto& p : programs_) driver_->destroyProgram(*p);
  for (const auto& p : sourcePrograms_) driver_->destroyProgram(*p);
  driver->setMessageSink(driverMessages_);
  textures_.setDriver(*driver);
  driver_ = std::move(driver);
  for (const auto& p : programs_) announce(*p);
  for (const auto& p : sourcePrograms_) announce(*p);
}

void RenderContext::setDriverMessages(Driver::MessageSink sink) {
  driverMessages_ = std::move(sink);
  driver_->setMessageSink(driverMessages_);
}

}  // namespace fxkit
