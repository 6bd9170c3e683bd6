#include "tone/structure.h"

#include "engine/services/algorithm_graph.h"
#include "engine/render/texture_trace.h"
#include "foundation/event.h"

namespace fxkit {

namespace {
constexpr std::string_view kSliderKey = "structure";
constexpr int kEntry = 0;
}  // namespace

const ClassInfo& Structure::classInfo() {
  static const ClassInfo info{.name = "SeekModeScript",
                              .eventKeys = {std::string(kSliderKey)},
                              .keyKind = event_kind::NodeUpdate};
  return info;
}

void Structure::bindFields(FieldBinder& b) {
  b("name", name);
}

void Structure::constructor(const ValueList&) {
  name = "scriptComp";
}

void Structure::onStart(HostComponent& hc) {
  // The scene's output needs no depth or stencil attachment; the engine's render textures
  // have none, so there is nothing to switch off.
  Scene& scene = hc.scene();
  h_ = scene.render().textures().create({.name = "stereoH"});
  s_ = scene.render().textures().create({.name = "stereoS"});
  material_ = meshMaterial(scene.find("structure"));
  if (!material_) return;
  material_->setInt("imageWidth", scene.inputWidth());
  material_->setInt("imageHeight", scene.inputHeight());
  stereoH_ = material_->param("stereoH");
  stereoS_ = material_->param("stereoS");
  histWidth_ = material_->param("histWidth");
}

void Structure::onUpdate(HostComponent& hc, double) {
  Scene& scene = hc.scene();
  const auto* graph = scene.service<AlgorithmGraph>();
  const AlgorithmResult* r = graph ? graph->result(scene.effectName, kNode, kEntry) : nullptr;
  if (!r || !material_) return;
  const ImageBuffer* h = r->image(kHImage);
  const ImageBuffer* s = r->image(kSImage);
  // Both or nothing: the textures keep their last content until a whole result arrives.
  if (!h || !s) return;
  TextureSet& textures = scene.render().textures();
  storeImage(textures, scene.trace(), *h_, *h, kHImage);
  material_->setTexture(stereoH_, h_);
  storeImage(textures, scene.trace(), *s_, *s, kSImage);
  material_->setTexture(stereoS_, s_);
  material_->setInt(histWidth_, h->width);
}

void Structure::onDestroy(HostComponent&) {
  // The driver destroys each texture when its last holder (the material, if it binds it)
  // lets it go.
  h_.reset();
  s_.reset();
}

void Structure::onEvent(HostComponent&, const Event& e) {
  if (!e.isNodeUpdate() || !material_ || !e.keyIs(kSliderKey)) return;
  if (auto p = e.finite(2)) material_->setFloat("structureStrength", 2 * *p - 1);
}

}  // namespace fxkit
