#include "tone/combined_adjustment.h"

#include <cmath>
#include <string_view>

#include "foundation/host_component.h"
#include "foundation/math_fn.h"
#include "foundation/tone_math.h"
#include "foundation/white_balance.h"

namespace fxkit {

namespace {

using Slider = double CombinedSliders::*;

struct SliderKey {
  std::string_view key;
  std::string_view field;
  Slider slider;
  bool clamped = true;  // clamped at every update, so an infinity means the bound
};

constexpr std::array kSliderKeys{
    SliderKey{"temperature_intensity", "temperatureIntensity",
              &CombinedSliders::temperatureIntensity},
    SliderKey{"tint_intensity", "tintIntensity", &CombinedSliders::tintIntensity},
    SliderKey{"saturation_intensity", "saturationIntensity", &CombinedSliders::saturationIntensity},
    SliderKey{"brightness_intensity", "brightnessIntensity", &CombinedSliders::brightnessIntensity},
    SliderKey{"contrast_intensity", "contrastIntensity", &CombinedSliders::contrastIntensity,
              false},
    SliderKey{"highlight_intensity", "highlightIntensity", &CombinedSliders::highlightIntensity},
    SliderKey{"shadow_intensity", "shadowIntensity", &CombinedSliders::shadowIntensity},
    SliderKey{"white_intensity", "whiteIntensity", &CombinedSliders::whiteIntensity},
    SliderKey{"black_intensity", "blackIntensity", &CombinedSliders::blackIntensity},
    SliderKey{"light_sensation_intensity", "lightSensationIntensity",
              &CombinedSliders::lightSensationIntensity},
    SliderKey{"fade_intensity", "fadeIntensity", &CombinedSliders::fadeIntensity},
};

constexpr std::array<std::string_view, 9> kFlagParams{
    "u_enableTemperatureTint", "u_enableSaturation",     "u_enableBrightness",
    "u_enableContrast",        "u_enableHighlight",      "u_enableShadow",
    "u_enableBlackWhite",      "u_enableLightSensation", "u_enableFade",
};
enum Flag {
  TemperatureTint,
  Saturation,
  Brightness,
  Contrast,
  Highlight,
  Shadow,
  BlackWhite,
  LightSensation,
  Fade
};

constexpr std::array<std::string_view, 3> kRowParams{
    "u_temperatureTintRedVec3", "u_temperatureTintGreenVec3", "u_temperatureTintBlueVec3"};

constexpr std::array<std::string_view, 16> kFloatParams{
    "u_saturationParam",    "u_brightnessParam",       "u_contrastParam",
    "u_contrastPivot",      "u_contrastXFactor",       "u_contrastLeftDiff",
    "u_contrastRightDiff",  "u_contrastLeftSlopeDiff", "u_contrastRightSlopeDiff",
    "u_contrastPivotSlope", "u_highlightParam",        "u_shadowParam",
    "u_blackWhiteSlope",    "u_blackWhiteBias",        "u_lightSensationParam",
    "u_fadeParam",
};
enum Float {
  SaturationParam,
  BrightnessParam,
  ContrastParam,
  ContrastPivot,
  ContrastXFactor,
  ContrastLeftDiff,
  ContrastRightDiff,
  ContrastLeftSlopeDiff,
  ContrastRightSlopeDiff,
  ContrastPivotSlope,
  HighlightParam,
  ShadowParam,
  BlackWhiteSlope,
  BlackWhiteBias,
  LightSensationParam,
  FadeParam,
};

// What an off term sends; the material ignores the term by its flag.
constexpr std::array<double, 16> kOffFloats{1, 0, 1, kContrastPivot, 1, 0, 0, 0, 0, 1, 0, 0, 1,
                                            0, 0, 0};

constexpr double kMinIntensity = -1, kMaxIntensity = 1;
constexpr double kEps = 1e-5;  // a slider this close to 0 counts as off

bool on(double v) {
  return std::abs(v) > kEps;
}

double clampBack(double& slider, double low = kMinIntensity, double high = kMaxIntensity) {
  return slider = clamp(slider, low, high);
}

}  // namespace

CombinedTerms combineTerms(CombinedSliders& s, const WhiteBalance& wb, const Vec3& baseWhite) {
  CombinedTerms out;
  auto& f = out.flags;
  f[TemperatureTint] = boolToInt(on(s.temperatureIntensity) || on(s.tintIntensity));
  f[Saturation] = boolToInt(on(s.saturationIntensity));
  f[Brightness] = boolToInt(on(s.brightnessIntensity));
  f[Contrast] = boolToInt(on(s.contrastIntensity));
  f[Highlight] = boolToInt(on(s.highlightIntensity));
  f[Shadow] = boolToInt(on(s.shadowIntensity));
  f[BlackWhite] = boolToInt(on(s.blackIntensity) || on(s.whiteIntensity));
  f[LightSensation] = boolToInt(on(s.lightSensationIntensity));
  f[Fade] = boolToInt(on(s.fadeIntensity));

  Mat3 m = Mat3::identity();
  auto& v = out.floats;
  v = kOffFloats;

  if (f[TemperatureTint]) {
    const double t = clampBack(s.temperatureIntensity);
    const double tint = clampBack(s.tintIntensity);
    m = wb.adaptationMatrix(wb.whitePoint(sliderTemperature(t), tint * 100), baseWhite);
  }
  if (f[Saturation]) v[SaturationParam] = clampBack(s.saturationIntensity) + 1;
  if (f[Brightness]) v[BrightnessParam] = brightnessTerm(clampBack(s.brightnessIntensity));
  if (f[Contrast]) {
    const double c = contrastParameter(s.contrastIntensity);  // never clamped
    const ContrastSigmoid sig = contrastSigmoid(c, kContrastPivot);
    v[ContrastParam] = c;
    v[ContrastXFactor] = sig.xFactor;
    v[ContrastLeftDiff] = sig.leftDiff;
    v[ContrastRightDiff] = sig.rightDiff;
    v[ContrastLeftSlopeDiff] = sig.leftSlopeDiff;
    v[ContrastRightSlopeDiff] = sig.rightSlopeDiff;
    v[ContrastPivotSlope] = sig.pivotSlope;
  }
  if (f[Highlight]) v[HighlightParam] = highlightExponent(clampBack(s.highlightIntensity));
  if (f[Shadow]) v[ShadowParam] = shadowExponent(clampBack(s.shadowIntensity));
  if (f[BlackWhite]) {
    const double black = clampBack(s.blackIntensity);
    const double white = clampBack(s.whiteIntensity);
    const LevelLine line = blackWhiteLevels(black, white);
    v[BlackWhiteSlope] = line.slope;
    v[BlackWhiteBias] = line.bias;
  }
  if (f[LightSensation]) clampBack(s.lightSensationIntensity);
  if (f[Fade]) clampBack(s.fadeIntensity, 0, 1);
  // Sent from their fields whether on or off.
  v[LightSensationParam] = s.lightSensationIntensity;
  v[FadeParam] = s.fadeIntensity;

  for (std::size_t r = 0; r < 3; ++r) out.matrixRows[r] = {m[r][0], m[r][1], m[r][2]};
  return out;
}

const ClassInfo& CombinedAdjustment::classInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}, eventKeysOf(kSliderKeys)};
  return info;
}

void CombinedAdjustment::bindFields(FieldBinder& b) {
  for (const SliderKey& k : kSliderKeys) b(k.field, sliders.*k.slider);
}

void CombinedAdjustment::onStart(HostComponent& hc) {
  material_ = meshMaterial(hc.scene().findBelow(hc.entity(), "EntityColorAdjust"));
  if (!material_) return;
  for (std::size_t i = 0; i < kFlagParams.size(); ++i)
    flagIds_[i] = material_->param(kFlagParams[i]);
  for (std::size_t i = 0; i < kRowParams.size(); ++i) rowIds_[i] = material_->param(kRowParams[i]);
  for (std::size_t i = 0; i < kFloatParams.size(); ++i)
    floatIds_[i] = material_->param(kFloatParams[i]);
}

void CombinedAdjustment::onEvent(HostComponent&, const Event& e) {
  if (!e.isSetIntensity()) return;
  for (const SliderKey& k : kSliderKeys) {
    if (!e.keyIs(k.key)) continue;
    // Only a usable number is stored: anything else would reach every later frame.
    if (auto v = k.clamped ? e.clampable(1) : e.finite(1)) sliders.*k.slider = *v;
    return;
  }
}

void CombinedAdjustment::onUpdate(HostComponent&, double) {
  const CombinedTerms t = combineTerms(sliders, wb_, baseWhite_);
  if (!material_) return;
  material_->setInts(flagIds_, t.flags.data());
  material_->setVec3s(rowIds_, t.matrixRows.data());
  material_->setFloats(floatIds_, t.floats.data());
}

}  // namespace fxkit
