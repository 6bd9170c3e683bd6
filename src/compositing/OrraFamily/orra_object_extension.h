#pragma once
// The Orra framework: one effect built from a tree of scene entities, each running its own
// controller. Every node is wrapped in an extension record that knows its kind and named
// sub-nodes; a managing controller uses the records to wire textures through the tree (two
// alternating textures through an automatic group), to give every camera its own layer and
// render order, and to forward attributes, visibility and the per-frame material update.
// It is a utility module, not a controller: the manager reaches it by relative inclusion.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.h"
#include "engine/scene.h"
#include "foundation/controller.h"
#include "foundation/flag_set.h"
#include "foundation/host_component.h"

namespace fxkit {

inline constexpr const char* kOrraExtensionTag = "KX_EFFECT_TAG OrraTag-OrraObjectExtension";
inline constexpr std::string_view kOrraEffect = "orra_effect";
inline constexpr std::string_view kOrraObj = "orra_obj";
inline constexpr std::string_view kOrraAuto = "auto";
inline constexpr std::string_view kOrraCustom = "custom";
// The node controller's fields that declare its kind.
inline constexpr std::string_view kOrraTypeField = "__orra_type";
inline constexpr std::string_view kOrraPingPongField = "__orra_rt_pingpong_type";
inline constexpr std::string_view kOrraOutSizeField = "__orra_will_change_out_size";

// The optional members of a node's controller beyond its fields, as bits: the framework calls
// only those a node says it has.
enum class OrraMember : std::uint32_t {
  UpdateRenderTexture = 1u << 0,
  SetInputTexSize = 1u << 1,
  SetInputOriginalTexSize = 1u << 2,
  GetOutputTexSize = 1u << 3,
  GetOutputOriginalTexSize = 1u << 4,
  SetEffectAttr = 1u << 5,
  GetEffectAttr = 1u << 6,
  UpdateMaterial = 1u << 7,
  SetVisible = 1u << 8,
};
using OrraMembers = FlagSet<OrraMember>;
constexpr OrraMembers operator|(OrraMember a, OrraMember b) { return OrraMembers(a) | OrraMembers(b); }
constexpr OrraMembers operator|(OrraMembers a, OrraMember b) { return a | OrraMembers(b); }

// A controller that has some of the members above. A controller that is no OrraNode has none
// (a plain Orra object: its fields and its update hook are all the framework uses).
class OrraNode {
 public:
  virtual ~OrraNode() = default;
  virtual OrraMembers orraMembers() const = 0;
  virtual void updateRenderTexture(HostComponent&) {}
  virtual void setInputTexSize(Vec2) {}
  virtual void setInputOriginalTexSize(Vec2) {}
  virtual Vec2 getOutputTexSize() { return {}; }
  virtual Vec2 getOutputOriginalTexSize() { return {}; }
  virtual void setEffectAttr(std::string_view, const Value&, HostComponent&) {}
  virtual Value getEffectAttr(std::string_view, HostComponent&) { return {}; }
  virtual void updateMaterial(HostComponent&, double) {}
  virtual void setVisible(HostComponent&, bool) {}
};

class OrraObjExt;
using OrraObjExtPtr = std::shared_ptr<OrraObjExt>;

// A texture that a texture value names in the effect: a shared "#Name", a render texture of
// the effect, the effect's input or output ("effectInput", "effectOutput"), or one the
// framework's users made (the manager's mask); null for anything else.
TexturePtr orraTexture(Scene& scene, const Value& ref);
// Makes a texture findable by orraTexture under its name.
void keepOrraTexture(Scene& scene, TexturePtr t);

// The extension record of one registered node.
class OrraObjExt : public std::enable_shared_from_this<OrraObjExt> {
 public:
  Entity* entity = nullptr;
  HostComponent* component = nullptr;
  Transform* trans = nullptr;
  Controller* controller = nullptr;
  std::string type;          // kOrraEffect or kOrraObj (after defaulting)
  std::string pingPongType;  // kOrraAuto or kOrraCustom (after defaulting)
  // An effect's named children, in child order. A name that recurs keeps the last child of
  // that name, at the place of the first.
  std::vector<std::pair<std::string, OrraObjExtPtr>> subOrraObjExt;
  // An effect's child records in child order, named or not: what the per-frame walks visit.
  std::vector<OrraObjExtPtr> children;
  std::optional<Vec2> inputSize, sourceSize;
  Value pingPong;  // a texture reference, absent until needed

  bool isEffect() const { return type == kOrraEffect; }
  bool isAutoGroup() const { return isEffect() && pingPongType == kOrraAuto; }
  OrraNode* node() const { return controller ? orraNode : nullptr; }
  bool has(OrraMember m) const {
    const OrraNode* n = node();
    return n && n->orraMembers().has(m);
  }
  OrraNode* orraNode = nullptr;  // the controller's Orra members, found once at registration

  OrraObjExtPtr searchSubOrraObjExt(std::string_view name);
  void setInputTex(const Value& tex);
  void setOutputTex(const Value& tex);
  Value getInputTex() const;
  Value getOutputTex() const;
  // False (logged, nothing changed) when the input size is no pair of numbers.
  bool setInputTexSizes(const Value& inputSize, const Value& sourceSize);
  std::pair<std::optional<Vec2>, std::optional<Vec2>> getOutputTexSizes();
  bool needChangeOutputTexSize();
  void updateRt(const Value& input, const Value& output, const Value& pingPongTex = {});
  void updateOutputRtSize(int width, int height);
  int getCameraCount() const;
  void updateCameraLayerAndOrder(int startLayer, int startOrder);
  void setEffectAttr(std::string_view key, const Value& value);
  Value getEffectAttr(std::string_view key);
  void setSubEffectAttr(std::string_view name, std::string_view key, const Value& value);
  Value getSubEffectAttr(std::string_view name, std::string_view key);
  void setEffectAttrRecursively(std::string_view key, const Value& value);
  void updateMaterials(double time);
  void setVisible(std::string_view name, bool flag);

 private:
  void setTex(std::string_view field, const Value& tex);
  void callUpdateRenderTexture();
  Scene& scene() const { return *entity->scene(); }
};

// The module object.
class OrraObjectExtension {
 public:
  // The new record of the entity's node, or none (an entity without a controller, or one
  // that carries a camera, logged).
  OrraObjExtPtr registerNode(Entity* entity) const;
  void deregister(Entity* entity) const;
  OrraObjExtPtr getOrraObjExt(const Entity* entity) const;
  // A render texture of that size, linearly filtered, without mipmaps, depth or stencil; one
  // made earlier under the name is replaced.
  TexturePtr CreateRenderTexture(Scene& scene, const std::string& name, int width, int height) const;
};

// The camera the entity carries, or null.
Camera* cameraOf(const Entity* e);
// The host component the entity carries, or null.
HostComponent* hostOf(const Entity* e);

}  // namespace fxkit
