/*
 * Turns host frames and events into calls on the root record of one registered tree. onStart comes
 * first, because it fetches the extension module that registration depends on; the first onUpdate
 * or onEvent then registers the tree and keeps its record in orra_obj_. A frame pushes the three
 * times and then the material update, while an event pushes attributes or fills the mask texture.
 * ReRender replaces the record before it numbers cameras and wires textures, and onDestroy takes
 * the tree out of the scene's links.
 */
#include "compositing/OrraFamily/orra_manager_lite.h"

#include <array>
#include <string>

#include "engine/render/texture_trace.h"

namespace fxkit {

namespace {

constexpr const char* kExtensionModule = "OrraObjectExtension";
constexpr const char* kMaskKey = "segMask";
constexpr const char* kMaskTexture = "myMatting";
// Keys forwarded to the root from events of any kind, besides the set-intensity value.
constexpr std::array<std::string_view, 3> kForwardedKeys{"erode_dilate_kernel_size", "blur_kernel_size",
                                                         "enable_reverse"};

// A list of 2, 3 or 4 numbers as a 2-vector, a 3-vector or a colour; anything else unchanged.
Value attributeValue(const Value& v) {
  const ValueList* l = v.asList();
  // A list outside 2 to 4 items, or one holding something that is not a number, goes on as it
  // came: {0.5, 1} becomes a Vec2, while {0.5, "a"} stays a list.
  if (!l || l->size() < 2 || l->size() > 4) return v;
  double n[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < l->size(); ++i) {
    auto d = (*l)[i].asNumber();
    if (!d) return v;
    n[i] = *d;
  }
  if (l->size() == 2) return Vec2{n[0], n[1]};
  if (l->size() == 3) return Vec3{n[0], n[1], n[2]};
  return Color{n[0], n[1], n[2], n[3]};
}

}  // namespace

std::span<const FieldRow<OrraManagerLite>> OrraManagerLite::fieldRows() {
  using M = OrraManagerLite;
  static const FieldRow<M> rows[] = {
      {.name = "orraEffectRoot", .member = &M::orraEffectRoot, .editor = FormBField{.type = "Transform"}},
      {.name = "start_render_layer", .member = &M::start_render_layer, .editor = FormBField{.type = "int"}},
      {.name = "start_render_order", .member = &M::start_render_order, .editor = FormBField{.type = "int"}},
      {.name = "InputTex", .member = &M::InputTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "OutputTex", .member = &M::OutputTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "PingPongTex", .member = &M::PingPongTex, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "myMatting", .member = &M::myMatting, .editor = FormBField{.type = "Texture", .textureSlot = true}},
      {.name = "startTime", .member = &M::startTime},
      {.name = "endTime", .member = &M::endTime},
      {.name = "curTime", .member = &M::curTime},
  };
  return rows;
}

// No event keys: every set-intensity key is forwarded to the tree as an attribute.
const ClassInfo& OrraManagerLite::classInfo() {
  // The first string of the button pair is the method name that pressButton compares with, so the
  // two must change together.
  static const ClassInfo info{
      "OrraManagerLite", {}, FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {{"getCameraCount", "ReRender"}}}};
  return info;
}

void OrraManagerLite::bindFields(FieldBinder& b) { bindFieldRows(b, *this, fieldRows()); }

void OrraManagerLite::onStart(HostComponent& hc) {
  orra_obj_extension_ = hc.include<OrraObjectExtension>(kExtensionModule);
  if (!orra_obj_extension_)
    hc.log().error(kOrraManagerTag, std::string("no module \"") + kExtensionModule + "\" beside \"" +
                                        (hc.script() ? hc.script()->module : std::string()) +
                                        "\": the tree is never registered");
  orra_obj_.reset();
  matting_ = hc.scene().render().textures().create({.name = kMaskTexture});
  // orraTexture does not search the store this texture was created in, so the name in myMatting
  // resolves only once the texture is kept here.
  keepOrraTexture(hc.scene(), matting_);
  myMatting = TextureRef{kMaskTexture};
}

Entity* OrraManagerLite::rootEntity(HostComponent& hc) const {
  const EntityRef* ref = orraEffectRoot.asEntity();
  return ref ? hc.scene().find(ref->name) : nullptr;
}

void OrraManagerLite::registerOrraObj(Entity* root) {
  // On these early returns orra_obj_ stays as it was, which is why ReRender resets it before
  // calling.
  if (!root || !orra_obj_extension_ || !controllerOf(root)) return;
  // The old records are emptied first, so a holder of one sees null pointers instead of a second
  // live record for the same node.
  orra_obj_extension_->deregister(root);
  orra_obj_ = orra_obj_extension_->registerNode(root);
}

void OrraManagerLite::ReRender(HostComponent& hc) {
  Entity* root = rootEntity(hc);
  if (!root) return;
  orra_obj_.reset();
  registerOrraObj(root);
  // Still null here means that the module is absent, or that the root has no controller or carries
  // a camera.
  if (!orra_obj_) {
    hc.log().error(kOrraManagerTag, "No orra_obj register");
    return;
  }
  orra_obj_->updateCameraLayerAndOrder(start_render_layer, start_render_order);
  orra_obj_->updateRt(InputTex, OutputTex, PingPongTex);
}

int OrraManagerLite::getCameraCount(HostComponent& hc) {
  Entity* root = rootEntity(hc);
  if (!root) return 0;
  orra_obj_.reset();
  // Counting follows a fresh registration, so nodes added since the last one are included; a
  // failed registration gives 0.
  ReRender(hc);
  if (!orra_obj_) return 0;
  const int n = orra_obj_->getCameraCount();
  hc.log().info(kOrraManagerTag, root->name() + " camera_count: " + std::to_string(n));
  return n;
}

void OrraManagerLite::pressButton(HostComponent& hc, std::string_view method) {
  if (method == "getCameraCount") getCameraCount(hc);
}

void OrraManagerLite::onUpdate(HostComponent& hc, double deltaTime) {
  // A failed registration is tried again on the next frame, so a root that appears late is still
  // picked up.
  if (!orra_obj_) registerOrraObj(rootEntity(hc));
  // Time advances even while no tree is registered, so a tree that registers late starts at the
  // time already reached.
  curTime += deltaTime;
  if (!orra_obj_) return;
  // The times go in before updateMaterials, because a pass such as OrraPass draws from its curTime
  // field and would otherwise lag one frame behind.
  orra_obj_->setEffectAttr("startTime", startTime);
  orra_obj_->setEffectAttr("endTime", endTime);
  orra_obj_->setEffectAttr("curTime", curTime);
  orra_obj_->updateMaterials(deltaTime);
}

// Precondition: orra_obj_ is set, which onEvent ensures before it calls this.
void OrraManagerLite::copyMask(HostComponent& hc, const Value& image) {
  const ImageBuffer* img = image.asImage();
  if (!img || img->width <= 0 || img->height <= 0 || !matting_) {
    hc.log().error(kOrraManagerTag, std::string("\"") + kMaskKey + "\": an image of at least one pixel, not " +
                                        (img ? "an empty image" : std::string("a ") + kindName(image.kind())) +
                                        "; the mask is kept");
    return;
  }
  storeImage(hc.scene().render().textures(), hc.scene().trace(), *matting_, *img, kMaskKey);
  // The texture is handed over by reference under its name, so the root's InputTex names the mask
  // from the first accepted image on.
  orra_obj_->setEffectAttr("InputTex", myMatting);
}

void OrraManagerLite::onEvent(HostComponent& hc, const Event& e) {
  if (!orra_obj_) registerOrraObj(rootEntity(hc));
  if (!orra_obj_) {
    hc.log().error(kOrraManagerTag, "Failed to find orra_obj");
    return;
  }
  const std::string key(e.key());
  if (e.isSetIntensity() && !key.empty()) orra_obj_->setEffectAttr(key, attributeValue(e.arg(1)));
  // These keys pass with their value unconverted and for any event kind; a set-intensity event
  // with such a key therefore sets the attribute twice, the raw value last.
  for (std::string_view k : kForwardedKeys)
    if (key == k) orra_obj_->setEffectAttr(key, e.arg(1));
  if (key == kMaskKey) copyMask(hc, e.arg(1));
}

void OrraManagerLite::onDestroy(HostComponent& hc) {
  // The records live in the scene's service and outlast this controller unless they are removed
  // here.
  if (orra_obj_extension_)
    if (Entity* root = rootEntity(hc)) orra_obj_extension_->deregister(root);
  orra_obj_.reset();
}

}  // namespace fxkit
