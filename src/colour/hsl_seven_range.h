#pragma once
// HSL over seven numbered colour ranges, one of them current at a time, each with its own
// asymmetric slider limits. Everything is uploaded after every event.
#include <array>
#include <cstddef>

#include "colour/start_once.h"
#include "core/linalg.h"
#include "engine/render/material.h"
#include "foundation/properties.h"

namespace fxkit {

// The shift of a slider value v in [0, 1] between a negative minimum and a positive maximum:
// v = 0 gives the minimum, 0.5 gives 0, 1 the maximum.
double limitedShift(double v, double min, double max);

class SevenRangeHsl : public StartOnFirstHook {
 public:
  static constexpr std::size_t kRangeCount = 7;

  SevenRangeHsl() : StartOnFirstHook(hooksOf<SevenRangeHsl>()) {}
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();

 private:
  void start(HostComponent& hc) override;
  void upload();

  Material* material_ = nullptr;
  std::array<ParamId, kRangeCount> ids_{};
  std::array<Vec3, kRangeCount> hslParam_{};
  int current_ = 1;
  bool pending_ = false;  // an event came before the material was known
};

}  // namespace fxkit
