#include "colour/tone_temperature.h"

#include <cmath>

#include "engine/trace.h"
#include "foundation/host_component.h"
#include "foundation/number_text.h"

namespace fxkit {

namespace {

// The two sliders: the field each sets and the member's curve from slider to value. The reset
// command returns both to neutral.
struct SliderKey {
  std::string_view key;
  double ToneTemperature::*field;
  double (*ToneTemperatureMember::*curve)(double);
};
constexpr std::array kSliderKeys{
    SliderKey{"temperature_intensity", &ToneTemperature::ColorTemperature,
              &ToneTemperatureMember::temperature},
    SliderKey{"tone_intensity", &ToneTemperature::ColorTones, &ToneTemperatureMember::tones},
};
constexpr std::array<std::string_view, 3> kRowParams{"u_RVec3", "u_GVec3", "u_BVec3"};
constexpr std::string_view kDataModule = "extraData";
constexpr std::string_view kTag = "KX_EFFECT_TAG ToneTemperature";

// Two power curves around 6500 K: warming reaches only about 5161 K, cooling 10500 K.
double powerCurveTemperature(double t) {
  const double i = 0.5 * t + 0.5;
  if (i > 0.5) {
    const double i2 = 0.96 * i + 0.02;
    return std::pow(2 * (1 - i2), 0.3437250257) * 0.5 * 4000 + 4500;
  }
  if (i < 0.5) return (std::pow(2 * (1 - i) - 1, 1.5) * 0.5 + 0.5) * 8000 + 2500;
  return kStandardTemperature;
}
double powerCurveTones(double t) {
  return (0.5 * t + 0.5) * 200 - 100;
}

double directTones(double t) {
  return 100 * t;
}

constexpr std::array kMembers{
    ToneTemperatureMember{.id = "tone-temperature-v2",
                          .temperature = powerCurveTemperature,
                          .tones = powerCurveTones,
                          .convertsText = false,
                          .resetAnyKind = true,
                          .companionData = true},
    ToneTemperatureMember{.id = "tone-temperature-v3",
                          .temperature = sliderTemperature,
                          .tones = directTones,
                          .convertsText = true,
                          .resetAnyKind = false,
                          .companionData = false},
};

constexpr Mat3 kIdentity = Mat3::identity();

}  // namespace

std::span<const ToneTemperatureMember> toneTemperatureMembers() {
  return kMembers;
}

std::span<const FieldRow<ToneTemperature>> ToneTemperature::fieldRows() {
  static const FieldRow<ToneTemperature> rows[] = {
      {.name = "ColorTemperature",
       .member = &ToneTemperature::ColorTemperature,
       .editor = FormBField{.type = "number", .range = std::pair{2500.0, 10500.0}, .slider = true}},
      {.name = "ColorTones",
       .member = &ToneTemperature::ColorTones,
       .editor = FormBField{.type = "number", .range = std::pair{-100.0, 100.0}, .slider = true}},
      {.name = "lastColorTemp", .member = &ToneTemperature::lastColorTemp},
      {.name = "lastColorTones", .member = &ToneTemperature::lastColorTones},
  };
  return rows;
}

const ClassInfo& ToneTemperature::classInfo() {
  static const ClassInfo info{"Lscript",
                              {},
                              FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
                              eventKeysOf(kSliderKeys, {kResetKey})};
  return info;
}

void ToneTemperature::bindFields(FieldBinder& b) {
  bindFieldRows(b, *this, fieldRows());
}

void ToneTemperature::reset() {
  ColorTemperature = lastColorTemp = kStandardTemperature;
  ColorTones = lastColorTones = kStandardTint;
}

void ToneTemperature::send(const Mat3& m) {
  for (std::size_t r = 0; r < 3; ++r) material_->setVec3(rowIds_[r], {m[r][0], m[r][1], m[r][2]});
}

void ToneTemperature::onStart(HostComponent& hc) {
  reset();
  if (member_.companionData) {
    wb_ = hc.include<WhiteBalance>(kDataModule);
    if (!wb_)
      hc.log().error(kTag,
                     "no companion data module \"extraData\": only the neutral setting is sent");
  } else {
    wb_ = &standardWhiteBalance();
  }
  if (wb_) baseWhite_ = wb_->whitePoint(kStandardTemperature, kStandardTint);
  material_ = meshMaterial(hc.entity());
  if (!material_) return;
  for (std::size_t r = 0; r < 3; ++r) rowIds_[r] = material_->param(kRowParams[r]);
}

void ToneTemperature::onUpdate(HostComponent&, double) {
  if (!material_) return;
  if (ColorTemperature == kStandardTemperature && ColorTones == kStandardTint) {
    // The exact identity: the computed matrix for the standard white is off by up to 0.0002.
    send(kIdentity);
    lastColorTemp = kStandardTemperature;
    lastColorTones = kStandardTint;
    return;
  }
  if (ColorTemperature == lastColorTemp && ColorTones == lastColorTones) return;
  if (!wb_) return;
  const Vec3 w = wb_->whitePoint(ColorTemperature, ColorTones);
  lastColorTemp = ColorTemperature;
  lastColorTones = ColorTones;
  send(wb_->adaptationMatrix(w, baseWhite_));
}

void ToneTemperature::onEvent(HostComponent& hc, const Event& e) {
  if (isResetCommand(e) && (member_.resetAnyKind || e.isSetIntensity())) {
    reset();
    if (material_) send(kIdentity);
    return;
  }
  if (!e.isSetIntensity()) return;
  for (const SliderKey& k : kSliderKeys) {
    if (!e.keyIs(k.key)) continue;
    const auto slider = member_.convertsText ? numberFromValue(e.arg(1)) : e.finite(1);
    if (!slider) return;
    // A slider outside the curve's domain (beyond 1.04 in the power curve) gives no temperature.
    double v = (member_.*k.curve)(*slider);
    if (!std::isfinite(v)) return;
    // Below the table's last row the white point is extrapolated, and from about 0 K on it is
    // meaningless (a warm slider turns the photo blue): the temperature holds at that row.
    if (k.field == &ToneTemperature::ColorTemperature && wb_ && v < wb_->coldestTemperature()) {
      if (!warnedCold_)
        // A warning of the run as well: the author's slider range is at fault.
        hc.scene().fault(LogLevel::Warning, kTag,
                         "temperature " + numberForMessage(v) +
                             " K is below the isotemperature table's last row; held at " +
                             numberForMessage(wb_->coldestTemperature()) + " K");
      warnedCold_ = true;
      v = wb_->coldestTemperature();
    }
    this->*k.field = v;
    return;
  }
}

}  // namespace fxkit
