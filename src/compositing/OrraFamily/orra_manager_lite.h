#pragma once
// The controller that runs one Orra tree as a single effect: registers the tree below its
// root on the first frame or event, forwards the host's values into it as attributes (the
// host's mask through its own texture), drives the tree's material update every frame and,
// from the authoring tool's "ReRender" button, registers the tree afresh, numbers its cameras
// and rewires its textures.
#include <span>

#include "compositing/OrraFamily/orra_object_extension.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/properties.h"

namespace fxkit {

inline constexpr const char* kOrraManagerTag = "KX_EFFECT_TAG OrraTag";

class OrraManagerLite : public Controller {
 public:
  OrraManagerLite() : Controller(hooksOf<OrraManagerLite>()) {}

  Value orraEffectRoot;  // {"$entity": NAME}
  int start_render_layer = 1;
  int start_render_order = 1;
  Value InputTex, OutputTex, PingPongTex, myMatting;
  double startTime = 0.0;
  double endTime = 6.0;
  double curTime = 0.0;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void onDestroy(HostComponent& hc) override;
  void pressButton(HostComponent& hc, std::string_view method) override;
  void bindFields(FieldBinder& b) override;

  // The tree's camera count after a re-render (logged), 0 without a root.
  int getCameraCount(HostComponent& hc);
  void ReRender(HostComponent& hc);
  const OrraObjExtPtr& root() const { return orra_obj_; }

  static std::span<const FieldRow<OrraManagerLite>> fieldRows();
  static const ClassInfo& classInfo();

 private:
  Entity* rootEntity(HostComponent& hc) const;
  void registerOrraObj(Entity* root);
  void copyMask(HostComponent& hc, const Value& image);

  const OrraObjectExtension* orra_obj_extension_ = nullptr;
  OrraObjExtPtr orra_obj_;
  TexturePtr matting_;
};

}  // namespace fxkit
