/*
 * Implements two ready-made tree nodes, one that draws and one that groups. The framework writes
 * InputTex and OutputTex into their fields and then calls updateRenderTexture, so both read their
 * own fields there. OrraPass copies its fields into cameras and materials, while OrraGroup passes
 * textures and attributes on through the extension records of its children, which exist only after
 * registration.
 */
#include "compositing/OrraFamily/orra_nodes.h"

#include <functional>

namespace fxkit {

namespace {

constexpr const char* kInputParam = "inputImageTexture";

// Every renderer's material below the entity's camera children.
void eachMaterialBelow(Entity* e, const std::function<void(Material&)>& f) {
  // The entity's own renderer is left out; the walk starts at its children and goes down to any
  // depth.
  for (Entity* c : e->children()) {
    if (Renderer* r = c->renderer())
      for (Material* m : r->materials)
        if (m) f(*m);
    eachMaterialBelow(c, f);
  }
}

}  // namespace

std::span<const FieldRow<OrraPass>> OrraPass::fieldRows() {
  using P = OrraPass;
  static const FieldRow<P> rows[] = {
      {.name = "InputTex", .member = &P::InputTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "OutputTex", .member = &P::OutputTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "intensity", .member = &P::intensity,
       .editor = FormBField{.type = "number", .range = std::pair{0.0, 1.0}, .slider = true}},
      {.name = "startTime", .member = &P::startTime},
      {.name = "endTime", .member = &P::endTime},
      {.name = "curTime", .member = &P::curTime},
  };
  return rows;
}

const ClassInfo& OrraPass::classInfo() {
  static const ClassInfo info{"OrraPass", {}, FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
                              {}, true};
  return info;
}

void OrraPass::bindFields(FieldBinder& b) { bindFieldRows(b, *this, fieldRows()); }

void OrraPass::updateRenderTexture(HostComponent& hc) {
  Scene& scene = hc.scene();
  TexturePtr in = orraTexture(scene, InputTex);
  TexturePtr out = orraTexture(scene, OutputTex);
  // Only direct children count as the pass's cameras, the same rule by which getCameraCount counts
  // them for a plain object.
  for (Entity* c : hc.entity()->children())
    if (Camera* cam = cameraOf(c)) cam->apply({.target = out});
  eachMaterialBelow(hc.entity(), [&](Material& m) { m.setTexture(kInputParam, in); });
}

void OrraPass::updateMaterial(HostComponent& hc, double) {
  eachMaterialBelow(hc.entity(), [&](Material& m) {
    // The shader time is the curTime field, not the time argument, which carries the frame's delta
    // when the manager drives the tree.
    m.setFloat("u_time", curTime);
    m.setFloat("u_intensity", intensity);
  });
}

std::span<const FieldRow<OrraGroup>> OrraGroup::fieldRows() {
  using G = OrraGroup;
  static const FieldRow<G> rows[] = {
      {.name = kOrraTypeField, .member = &G::orraType},
      {.name = kOrraPingPongField, .member = &G::orraPingPongType},
      {.name = "InputTex", .member = &G::InputTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "OutputTex", .member = &G::OutputTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
  };
  return rows;
}

const ClassInfo& OrraGroup::classInfo() {
  static const ClassInfo info{"OrraGroup", {}, FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
                              {}, true};
  return info;
}

void OrraGroup::bindFields(FieldBinder& b) { bindFieldRows(b, *this, fieldRows()); }

void OrraGroup::updateRenderTexture(HostComponent& hc) {
  // For an automatic group updateRt goes on to chain the members itself, so wiring them here as
  // well would be overwritten.
  if (orraPingPongType != kOrraCustom) return;
  const OrraObjectExtension ext;
  // Children get the same input and output, not a chain; updateRt then wires a nested automatic
  // group from that pair.
  for (Entity* c : hc.entity()->children())
    if (OrraObjExtPtr r = ext.getOrraObjExt(c)) r->updateRt(InputTex, OutputTex);
}

}  // namespace fxkit

namespace fxkit {

void OrraGroup::setEffectAttr(std::string_view key, const Value& value, HostComponent& hc) {
  // The property is written only when the field accepted the value, which keeps the two in step.
  if (setField(key, value)) hc.properties().set(key, value);
  // Passing these down would overwrite the alternating textures that updateRt gave to the members.
  if (key == "InputTex" || key == "OutputTex") return;
  // A child that is itself a group enters this method again through its record, so the attribute
  // reaches deeper levels even where this group lacks the field.
  if (OrraObjExtPtr self = OrraObjectExtension{}.getOrraObjExt(hc.entity()))
    for (const OrraObjExtPtr& r : self->children) r->setEffectAttr(key, value);
}

}  // namespace fxkit
