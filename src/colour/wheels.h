#pragma once
// Colour-grading wheels: every slider is clamped to [-1, 1], shaped by a fixed curve and sent
// as a float under its own key. Two members: the log wheel and the primary wheel.
#include <span>
#include <string_view>
#include <vector>

#include "colour/start_once.h"
#include "engine/render/material.h"
#include "foundation/properties.h"

namespace fxkit {

enum class Shape { Identity, Shadow, Highlight, LiftSaturation, Gamma, GammaSaturation, Gain, GainSaturation };
// The shaping curve at v (already clamped to [-1, 1]).
double shape(Shape s, double v);

struct WheelKey {
  std::string_view key;  // also the material parameter
  double start;          // written unshaped by the start step
  double prescale;       // applied to v before the curve
  Shape curve;
};

struct WheelMember {
  std::string_view id;  // the package role; module "colour/<id>"
  std::span<const WheelKey> keys;
};
std::span<const WheelMember> wheelMembers();

class ColourWheels : public StartOnFirstHook {
 public:
  explicit ColourWheels(const WheelMember& member)
      : StartOnFirstHook(hooksOf<ColourWheels>()), member_(member) {}
  void onEvent(HostComponent& hc, const Event& e) override;
  // Per member: the keys it handles are its wheel keys.
  static const ClassInfo& infoOf(const WheelMember& member);

 private:
  void start(HostComponent& hc) override;

  const WheelMember& member_;
  Material* material_ = nullptr;
  std::vector<ParamId> ids_;  // one per key of the member
};

}  // namespace fxkit
