#pragma once
// Plain Orra nodes for packages that compose passes of their own: a render object whose
// cameras draw its input into its output with "u_time" and "u_intensity", and a group that
// is an automatic or a self-wiring effect as its package stores, passing attributes down.
#include <span>
#include <string>

#include "compositing/OrraFamily/orra_object_extension.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/properties.h"

namespace fxkit {

class OrraPass : public Controller, public OrraNode {
 public:
  OrraPass() : Controller(hooksOf<OrraPass>()) {}
  Value InputTex, OutputTex;
  double startTime = 0, endTime = 0, curTime = 0;
  double intensity = 1;

  OrraMembers orraMembers() const override {
    return OrraMember::UpdateRenderTexture | OrraMember::UpdateMaterial;
  }
  // Its cameras draw into OutputTex; the renderers below them read InputTex.
  void updateRenderTexture(HostComponent& hc) override;
  void updateMaterial(HostComponent& hc, double time) override;
  void bindFields(FieldBinder& b) override;

  static std::span<const FieldRow<OrraPass>> fieldRows();
  static const ClassInfo& classInfo();
};

class OrraGroup : public Controller, public OrraNode {
 public:
  OrraGroup() : Controller(hooksOf<OrraGroup>()) {}
  std::string orraType{kOrraEffect};
  std::string orraPingPongType{kOrraAuto};
  Value InputTex, OutputTex;

  OrraMembers orraMembers() const override {
    return OrraMember::UpdateRenderTexture | OrraMember::SetEffectAttr;
  }
  // A self-wiring ("custom") group hands its input and output to each node below it; an
  // automatic group leaves its members to the framework.
  void updateRenderTexture(HostComponent& hc) override;
  // Takes an attribute where it has the field and hands it to every node below it, each once;
  // its textures stay its own (the framework wires those).
  void setEffectAttr(std::string_view key, const Value& value, HostComponent& hc) override;
  void bindFields(FieldBinder& b) override;

  static std::span<const FieldRow<OrraGroup>> fieldRows();
  static const ClassInfo& classInfo();
};

}  // namespace fxkit
