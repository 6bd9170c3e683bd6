/*
 * Keeps one record per registered node in a service of the scene and runs tree-wide operations
 * over those records. registerNode builds them from the root down, and later calls find them again
 * through the node's controller. Texture wiring and camera numbering walk the scene's entities and
 * look up each record, while attributes and material updates follow the child records directly.
 * deregister empties a record as well as unlinking it, so code that still holds one meets null
 * pointers, which the record's methods check for.
 */
#include "compositing/OrraFamily/orra_object_extension.h"

#include <algorithm>
#include <functional>

namespace fxkit {

namespace {

// What the framework keeps per effect: the back-link of every registered node's controller
// (a controller field cannot hold a record) and the textures its users made.
class OrraLinks : public Service {
 public:
  // The keys are plain addresses that keep no controller alive, so an entry has to be removed by
  // deregister before its controller goes away.
  std::map<const Controller*, OrraObjExtPtr> links;
  std::map<std::string, TexturePtr, std::less<>> textures;
};

// The service is made on first use; getOrraObjExt asks the scene directly instead, so a mere
// lookup does not create it.
OrraLinks& linksOf(Scene& scene) {
  if (auto* l = scene.service<OrraLinks>()) return *l;
  return scene.addService(std::make_unique<OrraLinks>());
}

// A field that is absent or not text gives the fallback, so a node that declares nothing becomes
// an orra_obj with custom wiring.
std::string textField(Controller& c, std::string_view field, std::string_view fallback) {
  const Value v = c.getField(field);
  const std::string* s = v.asText();
  return s ? *s : std::string(fallback);
}

// Accepts a Vec2 or a list of exactly two finite numbers, such as {640, 360}; anything else gives
// no pair.
std::optional<Vec2> pairOf(const Value& v) {
  if (auto p = v.asVec2()) return p;
  const ValueList* l = v.asList();
  if (!l || l->size() != 2) return std::nullopt;
  auto w = (*l)[0].asFinite(), h = (*l)[1].asFinite();
  if (!w || !h) return std::nullopt;
  return Vec2{*w, *h};
}

// Post-order: a node's children (when it has some and `descend` accepts it) before the node.
void walk(Entity* e, const std::function<bool(Entity*)>& descend,
          const std::function<void(Entity*)>& visit) {
  if (!e->children().empty() && descend(e))
    for (Entity* c : e->children()) walk(c, descend, visit);
  // The node is visited even when descend refused it; refusal only skips what lies below.
  visit(e);
}

void setLayerBelow(Entity* e, int layer) {
  for (Entity* c : e->children()) {
    if (c->renderer()) c->layer = layer;
    setLayerBelow(c, layer);
  }
}

// One camera's place in the numbering: its order, a mask of bit `layer` alone (a layer that a
// 64-bit mask has no bit for leaves the mask), and the layer of the renderers below it.
void numberCamera(Entity* cameraEntity, Camera& camera, int layer, int order) {
  CameraChange change{.renderOrder = order};
  // Layer 3 gives mask 8. The range test is needed because shifting a 64-bit value by 64 or more,
  // or by a negative count, is undefined; the order and the renderers' layer are set in either
  // case.
  if (layer >= 0 && layer < 64) change.layerMask = std::uint64_t{1} << layer;
  camera.apply(change);
  setLayerBelow(cameraEntity, layer);
}

}  // namespace

Camera* cameraOf(const Entity* e) { return e ? e->get<Camera>() : nullptr; }

HostComponent* hostOf(const Entity* e) {
  return e ? static_cast<HostComponent*>(e->get(ComponentKind::Host)) : nullptr;
}

TexturePtr orraTexture(Scene& scene, const Value& ref) {
  const TextureRef* t = ref.asTexture();
  // The search order decides between equal names: a render texture hides the effect's input and
  // output, and these hide a kept texture.
  if (!t || t->name.empty()) return nullptr;
  if (t->name.starts_with('#')) return scene.sharedTexture(t->name);
  if (TexturePtr rt = scene.render().renderTextures().find(t->name)) return rt;
  for (const TexturePtr* own : {&scene.render().input(), &scene.render().output()})
    if (*own && (*own)->name() == t->name) return *own;
  OrraLinks& l = linksOf(scene);
  auto it = l.textures.find(t->name);
  return it == l.textures.end() ? nullptr : it->second;
}

void keepOrraTexture(Scene& scene, TexturePtr t) {
  // std::move is only a cast here, so t->name() is still valid whichever argument is evaluated
  // first. A texture kept earlier under the same name is replaced, and null is ignored.
  if (t) linksOf(scene).textures.insert_or_assign(t->name(), std::move(t));
}

// ---- module operations

OrraObjExtPtr OrraObjectExtension::registerNode(Entity* entity) const {
  HostComponent* hc = hostOf(entity);
  Controller* c = hc ? hc->controller() : nullptr;
  if (!c) return nullptr;
  auto rec = std::make_shared<OrraObjExt>();
  rec->entity = entity;
  rec->component = hc;
  rec->trans = entity->get<Transform>();
  rec->controller = c;
  // The cast goes sideways from Controller to OrraNode and gives null for a controller that does
  // not derive from both.
  rec->orraNode = dynamic_cast<OrraNode*>(c);
  // The kind is read once, so a change to these fields later reaches the record only through a new
  // registration.
  rec->type = textField(*c, kOrraTypeField, kOrraObj);
  rec->pingPongType = textField(*c, kOrraPingPongField, kOrraCustom);
  // This returns before the record is linked, so an entity with a camera of its own is treated as
  // having no record.
  if (cameraOf(entity)) {
    entity->scene()->logger().error(kOrraExtensionTag, "Error: root entity has camera attached");
    return nullptr;
  }
  // Only effects look below themselves; the children of an orra_obj are its cameras and renderers
  // and get no records.
  if (rec->isEffect())
    for (Entity* child : entity->children()) {
      OrraObjExtPtr sub = registerNode(child);
      if (sub) rec->children.push_back(sub);
      // Unnamed children are reached by the walks over children but cannot be found by name.
      if (!sub || child->name().empty()) continue;
      auto& map = rec->subOrraObjExt;
      auto same = std::find_if(map.begin(), map.end(), [&](auto& kv) { return kv.first == child->name(); });
      if (same != map.end())
        same->second = sub;
      else
        map.emplace_back(child->name(), sub);
    }
  linksOf(*entity->scene()).links.insert_or_assign(c, rec);
  return rec;
}

void OrraObjectExtension::deregister(Entity* entity) const {
  // This local pointer keeps the record alive after its link is erased, so it can still be emptied
  // below.
  OrraObjExtPtr rec = getOrraObjExt(entity);
  if (!rec) return;
  // Children go first, while the record still knows that it is an effect. The walk follows the
  // entity's present children, not the stored records.
  if (rec->isEffect())
    for (Entity* child : entity->children()) deregister(child);
  // The erase needs the controller as its key, so it must come before the pointer is cleared.
  linksOf(*entity->scene()).links.erase(rec->controller);
  rec->entity = nullptr;
  rec->component = nullptr;
  rec->trans = nullptr;
  rec->controller = nullptr;
  rec->subOrraObjExt.clear();
  rec->children.clear();
  rec->orraNode = nullptr;
  rec->type.clear();
  rec->pingPongType.clear();
}

OrraObjExtPtr OrraObjectExtension::getOrraObjExt(const Entity* entity) const {
  HostComponent* hc = hostOf(entity);
  Controller* c = hc ? hc->controller() : nullptr;
  if (!c) return nullptr;
  auto* l = entity->scene()->service<OrraLinks>();
  if (!l) return nullptr;
  auto it = l->links.find(c);
  return it == l->links.end() ? nullptr : it->second;
}

TexturePtr OrraObjectExtension::CreateRenderTexture(Scene& scene, const std::string& name,
                                                    int width, int height) const {
  // The engine's render textures are linear, without mipmaps, depth or stencil.
  return scene.render().renderTextures().replace(
      {.name = name, .width = width, .height = height, .renderTarget = true});
}

// ---- record operations

OrraObjExtPtr OrraObjExt::searchSubOrraObjExt(std::string_view name) {
  if (entity && entity->name() == name) return shared_from_this();
  // All direct children are compared before going deeper, so a child wins over a grandchild of the
  // same name under an earlier sibling.
  for (auto& [n, sub] : subOrraObjExt)
    if (n == name) return sub;
  for (auto& [n, sub] : subOrraObjExt)
    if (OrraObjExtPtr found = sub->searchSubOrraObjExt(name)) return found;
  return nullptr;
}

void OrraObjExt::setTex(std::string_view field, const Value& tex) {
  if (!controller) return;
  // Field and property are written together, so the component's stored properties show the same
  // texture as the controller.
  controller->setField(field, tex);
  if (component) component->properties().set(field, tex);
}

void OrraObjExt::setInputTex(const Value& tex) { setTex("InputTex", tex); }
void OrraObjExt::setOutputTex(const Value& tex) { setTex("OutputTex", tex); }
Value OrraObjExt::getInputTex() const { return controller ? controller->getField("InputTex") : Value(); }
Value OrraObjExt::getOutputTex() const { return controller ? controller->getField("OutputTex") : Value(); }

bool OrraObjExt::setInputTexSizes(const Value& input, const Value& source) {
  const std::optional<Vec2> in = pairOf(input);
  if (!in) {
    if (entity) scene().logger().error(kOrraExtensionTag, "inputSize should be table");
    return false;
  }
  const std::optional<Vec2> src = pairOf(source);
  // A source size that is no pair is not an error: the node is not told of it, and the stored
  // sourceSize is cleared.
  if (OrraNode* n = node()) {
    if (has(OrraMember::SetInputTexSize)) n->setInputTexSize(*in);
    if (src && has(OrraMember::SetInputOriginalTexSize)) n->setInputOriginalTexSize(*src);
  }
  inputSize = in;
  sourceSize = src;
  return true;
}

std::pair<std::optional<Vec2>, std::optional<Vec2>> OrraObjExt::getOutputTexSizes() {
  OrraNode* n = node();
  // has() is true only when node() is not null, so n is dereferenced only then. Without an
  // override the output size is taken to equal the input size.
  std::optional<Vec2> out = has(OrraMember::GetOutputTexSize) ? std::optional(n->getOutputTexSize()) : inputSize;
  std::optional<Vec2> src =
      has(OrraMember::GetOutputOriginalTexSize) ? std::optional(n->getOutputOriginalTexSize()) : sourceSize;
  return {out, src};
}

bool OrraObjExt::needChangeOutputTexSize() {
  if (!controller) return false;
  const Value flag = controller->getField(kOrraOutSizeField);
  // A declared flag settles the matter; otherwise the sizes are compared, so an input of 720 by
  // 1280 with an output of 360 by 640 gives true.
  if (!flag.isAbsent() && flag != Value(false)) return true;
  if (inputSize && has(OrraMember::GetOutputTexSize)) {
    const Vec2 out = node()->getOutputTexSize();
    return out.x != inputSize->x || out.y != inputSize->y;
  }
  return false;
}

void OrraObjExt::callUpdateRenderTexture() {
  if (has(OrraMember::UpdateRenderTexture)) node()->updateRenderTexture(*component);
}

void OrraObjExt::updateRt(const Value& input, const Value& output, const Value& pingPongTex) {
  if (!entity) return;
  setInputTex(input);
  setOutputTex(output);
  // The node's own hook runs after its fields are set, because it reads them; a custom group wires
  // its children in this call.
  callUpdateRenderTexture();
  if (!isAutoGroup()) return;

  const OrraObjectExtension ext;
  std::vector<OrraObjExtPtr> members;
  walk(
      entity,
      [&](Entity* e) {
        OrraObjExtPtr r = ext.getOrraObjExt(e);
        // Nested automatic groups are opened up, so their members join this one chain; a custom
        // group is not entered and counts as a single member.
        return r && r->isAutoGroup();
      },
      [&](Entity* e) {
        OrraObjExtPtr r = ext.getOrraObjExt(e);
        if (r && (r->type == kOrraObj || r->pingPongType == kOrraCustom)) members.push_back(r);
      });

  // With one member no second texture is needed, so none is made; otherwise it takes the size of
  // the output.
  if (!pingPongTex.isAbsent()) {
    pingPong = pingPongTex;
  } else if (members.size() > 1) {
    if (TexturePtr o = orraTexture(scene(), output)) {
      TexturePtr made = ext.CreateRenderTexture(scene(), "orra_pingpong_" + entity->name(), o->width(), o->height());
      if (made) pingPong = TextureRef{made->name()};
    } else {
      scene().logger().error(kOrraExtensionTag, "entity \"" + entity->name() +
                                                    "\": its OutputTex names no texture: no ping-pong texture is made");
    }
  }
  // The starting texture is chosen so that the last member writes the output. Three members write
  // output, ping-pong, output; two write ping-pong, output.
  const bool odd = members.size() % 2 == 1;
  const Value& first = odd ? output : pingPong;
  const Value& second = odd ? pingPong : output;
  Value reads = input;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Value& writes = i % 2 == 0 ? first : second;  // member i + 1 odd: the first
    members[i]->setInputTex(reads);
    members[i]->setOutputTex(writes);
    members[i]->callUpdateRenderTexture();
    // Each member reads what the one before it wrote, and as the targets alternate, it does not
    // write to the texture it reads.
    reads = writes;
  }
}

void OrraObjExt::updateOutputRtSize(int width, int height) {
  if (!entity) return;
  if (isEffect()) {
    const OrraObjectExtension ext;
    for (Entity* c : entity->children())
      if (OrraObjExtPtr r = ext.getOrraObjExt(c)) r->updateOutputRtSize(width, height);
  }
  TexturePtr out = orraTexture(scene(), getOutputTex());
  RenderTextures& rts = scene().render().renderTextures();
  // Only a texture that the render-texture store itself holds under that name is resized; a shared
  // or kept one keeps its size, as does any when a side is below 1 or above kMaxImageSide.
  if (out && rts.find(out->name()) == out && width > 0 && height > 0 && width <= kMaxImageSide &&
      height <= kMaxImageSide)
    rts.resize(*out, width, height);
}

// The rules for what counts must match updateCameraLayerAndOrder, which advances its numbers by
// this result.
int OrraObjExt::getCameraCount() const {
  if (!entity) return 0;
  int n = 0;
  if (type == kOrraObj) {
    for (Entity* c : entity->children()) n += cameraOf(c) ? 1 : 0;
  } else if (isEffect()) {
    const OrraObjectExtension ext;
    for (Entity* c : entity->children()) {
      // A child with a record answers for its own subtree; a child without one counts as 1 if it
      // carries a camera.
      if (OrraObjExtPtr r = ext.getOrraObjExt(c))
        n += r->getCameraCount();
      else if (cameraOf(c))
        ++n;
    }
  }
  return n;
}

void OrraObjExt::updateCameraLayerAndOrder(int startLayer, int startOrder) {
  if (!entity) return;
  int layer = startLayer, order = startOrder;
  if (type == kOrraObj) {
    for (Entity* c : entity->children())
      if (Camera* cam = cameraOf(c)) numberCamera(c, *cam, layer++, order++);
  } else if (isEffect()) {
    const OrraObjectExtension ext;
    for (Entity* c : entity->children()) {
      if (OrraObjExtPtr r = ext.getOrraObjExt(c)) {
        // The child numbers its cameras from here and the count moves the start past them. From
        // layer 1, a child with two cameras takes 1 and 2, and the next child starts at 3.
        r->updateCameraLayerAndOrder(layer, order);
        const int n = r->getCameraCount();
        layer += n;
        order += n;
      } else if (Camera* cam = cameraOf(c)) {
        numberCamera(c, *cam, layer++, order++);
      }
    }
  }
}

void OrraObjExt::setEffectAttr(std::string_view key, const Value& value) {
  if (!controller || !component) return;
  // A node with its own setter receives the value unchecked; the finite test below covers only
  // plain fields.
  if (has(OrraMember::SetEffectAttr)) return node()->setEffectAttr(key, value, *component);
  // Most attributes fit: the field table is searched a second time only for one that does not.
  if (value.allFinite() && controller->setField(key, value)) {
    component->properties().set(key, value);
    return;
  }
  // A key that the controller does not have is dropped silently, since the manager forwards
  // whatever key the host sends.
  if (controller->hasField(key))
    scene().logger().warning(kOrraExtensionTag, "entity \"" + entity->name() + "\": attribute \"" +
                                                    std::string(key) + "\" cannot take " +
                                                    valueDescription(value) + "; it keeps its value");
}

Value OrraObjExt::getEffectAttr(std::string_view key) {
  if (!controller) return {};
  // A node's own getter takes precedence over the field of the same name.
  if (has(OrraMember::GetEffectAttr) && component) return node()->getEffectAttr(key, *component);
  return controller->getField(key);
}

void OrraObjExt::setSubEffectAttr(std::string_view name, std::string_view key, const Value& value) {
  // The search includes this node itself, and a name that is not found changes nothing.
  if (OrraObjExtPtr r = searchSubOrraObjExt(name)) r->setEffectAttr(key, value);
}

Value OrraObjExt::getSubEffectAttr(std::string_view name, std::string_view key) {
  OrraObjExtPtr r = searchSubOrraObjExt(name);
  return r ? r->getEffectAttr(key) : Value();
}

void OrraObjExt::setEffectAttrRecursively(std::string_view key, const Value& value) {
  if (!entity) return;
  if (isEffect()) {
    // Children receive the value before the effect itself does.
    for (const OrraObjExtPtr& r : children) r->setEffectAttrRecursively(key, value);
    setEffectAttr(key, value);
  } else if (type == kOrraObj) {
    setEffectAttr(key, value);
  }
}

void OrraObjExt::updateMaterials(double time) {
  // An invisible node ends the walk here, so nothing below it is updated either.
  if (!controller || !component || !entity || !entity->visible()) return;
  if (has(OrraMember::UpdateMaterial))
    node()->updateMaterial(*component, time);
  else if (controller->defines(Hook::Update))
    controller->onUpdate(*component, time);
  for (const OrraObjExtPtr& r : children) r->updateMaterials(time);
}

void OrraObjExt::setVisible(std::string_view name, bool flag) {
  OrraObjExtPtr r = searchSubOrraObjExt(name);
  // Entity, component and controller are set and cleared together, so this one test covers the
  // uses of all three below.
  if (!r || !r->controller) return;
  if (r->has(OrraMember::SetVisible))
    r->node()->setVisible(*r->component, flag);
  else
    r->entity->setVisible(flag);
}

}  // namespace fxkit
