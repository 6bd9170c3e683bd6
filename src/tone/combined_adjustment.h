#pragma once
// The combined adjustment (`SeekModeScript`): eleven tone sliders folded into the parameters
// of one colour-adjustment material. Events only store slider values; every update turns all
// of them into an on/off flag and parameters per term and writes the whole set, in order.
#include <array>

#include "core/linalg.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/module.h"
#include "foundation/white_balance.h"

namespace fxkit {

struct CombinedSliders {
  double temperatureIntensity = 0;
  double tintIntensity = 0;
  double saturationIntensity = 0;
  double brightnessIntensity = 0;
  double contrastIntensity = 0;
  double highlightIntensity = 0;
  double shadowIntensity = 0;
  double whiteIntensity = 0;
  double blackIntensity = 0;
  double lightSensationIntensity = 0;
  double fadeIntensity = 0;
};

// Everything one update sends, in the order it is written. combineTerms fills every member
// (no zeroing first: it shows in the per-frame cost).
struct CombinedTerms {
  std::array<int, 9> flags;
  std::array<Vec3, 3> matrixRows;  // rows of the temperature-tint matrix
  std::array<double, 16> floats;
};

// One update's terms. Clamps the sliders of the terms that are on and stores them back.
// `baseWhite` is the white point of the neutral setting.
CombinedTerms combineTerms(CombinedSliders& s, const WhiteBalance& wb, const Vec3& baseWhite);

class CombinedAdjustment : public Controller {
 public:
  CombinedAdjustment() : Controller(hooksOf<CombinedAdjustment>()) {}

  CombinedSliders sliders;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;
  const WhiteBalance& wb_ = standardWhiteBalance();
  Vec3 baseWhite_ = wb_.whitePoint(kStandardTemperature, kStandardTint);
  std::array<ParamId, 9> flagIds_{};
  std::array<ParamId, 3> rowIds_{};
  std::array<ParamId, 16> floatIds_{};
};

}  // namespace fxkit
