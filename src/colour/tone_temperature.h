#pragma once
// Tone and temperature (`Lscript`): two sliders become a colour temperature in kelvin and a
// tint parameter, sent as the three rows of the white-balance matrix. The matrix is computed
// only when the setting changed since the rows were last sent; at the neutral setting the
// exact identity goes out every frame. Two members differ in their temperature mapping, in
// how they read slider values and reset commands, and in where their data comes from.
#include <array>
#include <span>
#include <string_view>

#include "core/linalg.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/properties.h"
#include "foundation/white_balance.h"

namespace fxkit {

struct ToneTemperatureMember {
  std::string_view id;                   // the package role; module "colour/<id>"
  double (*temperature)(double slider);  // kelvin
  double (*tones)(double slider);        // tint parameter, 100 at slider 1
  bool convertsText;                     // text holding a number counts as that number
  bool resetAnyKind;                     // the reset command counts in events of any kind
  bool companionData;                    // data from the module "extraData", else built in
};

std::span<const ToneTemperatureMember> toneTemperatureMembers();

class ToneTemperature : public Controller {
 public:
  explicit ToneTemperature(const ToneTemperatureMember& member)
      : Controller(hooksOf<ToneTemperature>()), member_(member) {}

  double ColorTemperature = kStandardTemperature;
  double ColorTones = kStandardTint;
  double lastColorTemp = kStandardTemperature;
  double lastColorTones = kStandardTint;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();
  static std::span<const FieldRow<ToneTemperature>> fieldRows();

 private:
  void reset();
  void send(const Mat3& m);

  const ToneTemperatureMember& member_;
  const WhiteBalance* wb_ = nullptr;
  Vec3 baseWhite_;
  Material* material_ = nullptr;
  std::array<ParamId, 3> rowIds_{};
  bool warnedCold_ = false;
};

}  // namespace fxkit
