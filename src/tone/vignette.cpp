/*
 * Keeps the slider value from intensity events and, on every update, writes it to the material
 * with the shape fields and an eased copy. The start hook has to find the material and its
 * parameter ids first; without them the per-frame write returns at once. One static field table
 * feeds both the field binding and the editor description, so a field is added in one place.
 */
#include "tone/vignette.h"

#include "foundation/event.h"
#include "foundation/legacy_support.h"

namespace fxkit {

namespace {
constexpr std::string_view kIntensityKey = "intensity";
constexpr BezierEasing kNegativeCurve{0.65, 0.2, 0.81, 0.63};
constexpr double kTolerance = 0.0001;  // 14 halvings of [0, 1]

// One coordinate of the curve at parameter t, for control values a and b.
double cubic(double a, double b, double t) {
  // With end points 0 and 1 the first Bernstein term vanishes and the last is t cubed, so the
  // result is 0 at t = 0 and 1 at t = 1.
  const double u = 1 - t;
  return 3 * a * u * u * t + 3 * b * u * t * t + t * t * t;
}
}  // namespace

double BezierEasing::operator()(double t, double b, double c, double d) const {
  const double x = t / d;
  double ts = 0, te = 1;
  // Keeps the wanted x between the curve's x at ts and at te, which needs x to rise with t. For x
  // = 0.5 on the negative curve the first midpoint gives 0.6725, so te becomes 0.5.
  while (te - ts >= kTolerance) {
    const double tm = (ts + te) / 2;
    if (cubic(x1, x2, tm) > x)
      te = tm;
    else
      ts = tm;
  }
  return b + c * cubic(y1, y2, (ts + te) / 2);
}

double easedVignette(double huagan, const Vec4& positiveCurve) {
  const BezierEasing positive{positiveCurve.x, positiveCurve.y, positiveCurve.z, positiveCurve.w};
  // 0 counts as negative, so the eased value jumps at the smallest positive slider value.
  const BezierEasing& curve = huagan > 0 ? positive : kNegativeCurve;
  // Maps -1..1 to 0..1 for the curve and back again. A slider at 0 gives about -0.478 on the
  // negative curve, while just above 0 the default positive curve gives about 0.312.
  return 2 * curve(0.5 * huagan + 0.5, 0, 1, 1) - 1;
}

std::span<const FieldRow<Vignette>> Vignette::fieldRows() {
  static const FieldRow<Vignette> rows[] = {
      {.name = "radius", .member = &Vignette::radius, .editor = FormBField{.type = "Vector2f"}},
      {.name = "bezier_tmp",
       .member = &Vignette::bezier_tmp,
       .editor = FormBField{.type = "Vector4f"}},
      {.name = "huagan",
       .member = &Vignette::huagan,
       .editor = FormBField{.type = "number", .range = std::pair{-1.0, 1.0}, .slider = true}},
      {.name = "blendMode",
       .member = &Vignette::blendMode,
       .editor = FormBField{
           .type = "number", .range = std::pair{0.0, 26.0}, .slider = true, .drag = 1}},
      {.name = "alphaFactor",
       .member = &Vignette::alphaFactor,
       .editor = FormBField{.type = "number", .range = std::pair{0.0, 1.0}, .slider = true}},
  };
  // The rows are static, so the span stays valid after the return.
  return rows;
}

const ClassInfo& Vignette::classInfo() {
  static const ClassInfo info{"SeekModeScript",
                              {},
                              FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
                              {std::string(kIntensityKey)}};
  return info;
}

void Vignette::bindFields(FieldBinder& b) {
  bindFieldRows(b, *this, fieldRows());
}

void Vignette::onStart(HostComponent& hc) {
  material_ = meshMaterial(hc.scene().find("dark_angle"));
  if (!material_) return;
  radius_ = material_->param("radius");
  huagan_ = material_->param("huagan");
  blendMode_ = material_->param("blendMode");
  alphaFactor_ = material_->param("alphaFactor");
  outHuagan_ = material_->param("out_huagan");
}

void Vignette::onEvent(HostComponent&, const Event& e) {
  // Only stored here; the material gets it at the next update.
  if (auto v = setIntensityValue(e, kIntensityKey)) huagan = *v;
}

void Vignette::onUpdate(HostComponent& hc, double) {
  // The time passed makes no difference, since the seek ignores it.
  seekToTime(hc, 0);
}

void Vignette::seekToTime(HostComponent&, double) {
  if (!material_) return;
  material_->setVec2(radius_, radius);
  material_->setFloat(huagan_, huagan);
  material_->setInt(blendMode_, floorToInt(blendMode));
  material_->setFloat(alphaFactor_, alphaFactor);
  material_->setFloat(outHuagan_, easedVignette(huagan, bezier_tmp));
}

}  // namespace fxkit
