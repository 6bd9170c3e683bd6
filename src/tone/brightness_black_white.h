#pragma once
// Two single-purpose tone effects: brightness, first version (`Transform`), which passes its
// slider straight to the brightness material, and the black and white levels (`Lscript`),
// which turn a black and a white slider into the level line of the combined adjustment,
// without clamping the sliders.
#include <string>

#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

class BrightnessV1 : public Controller {
 public:
  BrightnessV1() : Controller(hooksOf<BrightnessV1>()) {}

  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;  // of the own entity's sprite renderer
};

class BlackWhiteLevels : public Controller {
 public:
  BlackWhiteLevels() : Controller(hooksOf<BlackWhiteLevels>()) {}

  double white = 0;
  double black = 0;
  std::string name;

  void constructor(const ValueList& args) override;
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();
  static std::span<const FieldRow<BlackWhiteLevels>> fieldRows();

 private:
  Material* material_ = nullptr;
  ParamId slope_ = 0, bias_ = 0;
};

}  // namespace fxkit
