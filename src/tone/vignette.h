#pragma once
// The vignette (`SeekModeScript`): one two-sided slider and four editor-set shape values go to
// the vignette material every frame, with the slider eased through a cubic Bezier curve, one
// curve for the positive side and another for the negative side.
#include "core/linalg.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

// The cubic Bezier curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2),
// read as an easing: its y where its x is t/d (the parameter found by bisection to within
// 0.0001), scaled by c and offset by b.
struct BezierEasing {
  double x1, y1, x2, y2;
  double operator()(double t, double b, double c, double d) const;
};

// "out_huagan" for a slider value and the positive side's control points.
double easedVignette(double huagan, const Vec4& positiveCurve);

class Vignette : public Controller {
 public:
  Vignette() : Controller(hooksOf<Vignette>()) {}

  Vec2 radius{0, 0};
  Vec4 bezier_tmp{0.2, 0.45, 0.63, 0.81};
  double huagan = 0;
  double blendMode = 1;  // sent as an integer
  double alphaFactor = 1;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void seekToTime(HostComponent& hc, double time) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();
  static std::span<const FieldRow<Vignette>> fieldRows();

 private:
  Material* material_ = nullptr;
  ParamId radius_ = 0, huagan_ = 0, blendMode_ = 0, alphaFactor_ = 0, outHuagan_ = 0;
};

}  // namespace fxkit
