/*
 * Folds tone sliders into one complete parameter set for a single material. Constant tables tie
 * event keys, fields, flags and parameter names together, and enums give each flag and float a
 * fixed index. onStart resolves the names to ids at those indexes, combineTerms puts the values at
 * the same indexes, and onUpdate sends ids and values in three batches. The pairing rests on these
 * indexes alone, so tables, enums and arrays have to change together.
 */
#include "tone/combined_adjustment.h"

#include <cmath>
#include <string_view>
#include <tuple>

#include "foundation/host_component.h"
#include "foundation/math_fn.h"
#include "foundation/tone_math.h"
#include "foundation/white_balance.h"

namespace fxkit {

namespace {

using Slider = double CombinedSliders::*;

// The controller's one table of sliders: event key, field, the range an update clamps to, and
// whether it clamps (an infinity then means the bound).
struct SliderKey {
  std::string_view key;
  std::string_view field;
  Slider slider;
  double low = -1, high = 1;
  bool clamped = true;
};

constexpr std::array kSliderKeys{
    SliderKey{"temperature_intensity", "temperatureIntensity",
              &CombinedSliders::temperatureIntensity},
    SliderKey{"tint_intensity", "tintIntensity", &CombinedSliders::tintIntensity},
    SliderKey{"saturation_intensity", "saturationIntensity", &CombinedSliders::saturationIntensity},
    SliderKey{"brightness_intensity", "brightnessIntensity", &CombinedSliders::brightnessIntensity},
    SliderKey{"contrast_intensity", "contrastIntensity", &CombinedSliders::contrastIntensity, -1, 1,
              false},
    SliderKey{"highlight_intensity", "highlightIntensity", &CombinedSliders::highlightIntensity},
    SliderKey{"shadow_intensity", "shadowIntensity", &CombinedSliders::shadowIntensity},
    SliderKey{"white_intensity", "whiteIntensity", &CombinedSliders::whiteIntensity},
    SliderKey{"black_intensity", "blackIntensity", &CombinedSliders::blackIntensity},
    SliderKey{"light_sensation_intensity", "lightSensationIntensity",
              &CombinedSliders::lightSensationIntensity},
    SliderKey{"fade_intensity", "fadeIntensity", &CombinedSliders::fadeIntensity, 0, 1},
};

// Compares member pointers, so a slider is identified by its field and not by its text. clampBack
// uses it to fetch the range during compilation.
constexpr const SliderKey& sliderOf(Slider s) {
  for (const SliderKey& k : kSliderKeys)
    if (k.slider == s) return k;
  throw "not a slider of the table";  // a compile-time error where it is used as a constant
}

// The on/off flags, in the order they are written; the enum indexes the table.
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
struct FlagParam {
  Flag id;
  std::string_view param;
};
constexpr std::array kFlags{
    FlagParam{TemperatureTint, "u_enableTemperatureTint"},
    FlagParam{Saturation, "u_enableSaturation"},
    FlagParam{Brightness, "u_enableBrightness"},
    FlagParam{Contrast, "u_enableContrast"},
    FlagParam{Highlight, "u_enableHighlight"},
    FlagParam{Shadow, "u_enableShadow"},
    FlagParam{BlackWhite, "u_enableBlackWhite"},
    FlagParam{LightSensation, "u_enableLightSensation"},
    FlagParam{Fade, "u_enableFade"},
};

// The order matters and is not covered by the asserts below: entry r receives row r of the
// temperature-tint matrix.
constexpr std::array<std::string_view, 3> kRowParams{
    "u_temperatureTintRedVec3", "u_temperatureTintGreenVec3", "u_temperatureTintBlueVec3"};

// The float parameters, in the order they are written, with what an off term sends (the
// material ignores the term by its flag); the enum indexes the table.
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
struct FloatParam {
  Float id;
  std::string_view param;
  double off;
};
constexpr std::array kFloats{
    FloatParam{SaturationParam, "u_saturationParam", 1},
    FloatParam{BrightnessParam, "u_brightnessParam", 0},
    FloatParam{ContrastParam, "u_contrastParam", 1},
    FloatParam{ContrastPivot, "u_contrastPivot", kContrastPivot},
    FloatParam{ContrastXFactor, "u_contrastXFactor", 1},
    FloatParam{ContrastLeftDiff, "u_contrastLeftDiff", 0},
    FloatParam{ContrastRightDiff, "u_contrastRightDiff", 0},
    FloatParam{ContrastLeftSlopeDiff, "u_contrastLeftSlopeDiff", 0},
    FloatParam{ContrastRightSlopeDiff, "u_contrastRightSlopeDiff", 0},
    FloatParam{ContrastPivotSlope, "u_contrastPivotSlope", 1},
    FloatParam{HighlightParam, "u_highlightParam", 0},
    FloatParam{ShadowParam, "u_shadowParam", 0},
    FloatParam{BlackWhiteSlope, "u_blackWhiteSlope", 1},
    FloatParam{BlackWhiteBias, "u_blackWhiteBias", 0},
    FloatParam{LightSensationParam, "u_lightSensationParam", 0},
    FloatParam{FadeParam, "u_fadeParam", 0},
};

template <class Table>
constexpr bool inEnumOrder(const Table& t) {
  // Row i must carry id i. That also rules out a missing or doubled id, which would leave one
  // index without a resolved parameter.
  for (std::size_t i = 0; i < t.size(); ++i)
    if (static_cast<std::size_t>(t[i].id) != i) return false;
  return true;
}
static_assert(inEnumOrder(kFlags) && inEnumOrder(kFloats));
// The header writes the array sizes as plain numbers. These two asserts stop the build when a
// table grows and CombinedTerms does not; the id arrays of CombinedAdjustment must grow with them.
static_assert(kFlags.size() == std::tuple_size_v<decltype(CombinedTerms::flags)>);
static_assert(kFloats.size() == std::tuple_size_v<decltype(CombinedTerms::floats)>);

constexpr std::array<double, kFloats.size()> offFloats() {
  std::array<double, kFloats.size()> out{};
  for (const FloatParam& p : kFloats) out[p.id] = p.off;
  return out;
}
// Built during compilation, so combineTerms starts from a plain array copy. The entries for light
// sensation and fade are always replaced there.
constexpr std::array kOffFloats = offFloats();

constexpr double kEps = 1e-5;  // a slider this close to 0 counts as off

bool on(double v) {
  // The comparison is strict, so exactly 1e-5 is still off. A value that is not a number compares
  // false and is off as well, while an infinity is on.
  return std::abs(v) > kEps;
}

// Clamps a slider of the table to its range and stores it back.
template <Slider S>
double clampBack(CombinedSliders& s) {
  constexpr const SliderKey& k = sliderOf(S);
  // Returns the value it stores, so the field and the term computed from it agree: a temperature
  // slider of 1.7 becomes 1 in both.
  return s.*S = clamp(s.*S, k.low, k.high);
}

}  // namespace

CombinedTerms combineTerms(CombinedSliders& s, const WhiteBalance& wb, const Vec3& baseWhite) {
  CombinedTerms out;
  auto& f = out.flags;
  // Flags are taken from the sliders before any clamping. Temperature and tint share one matrix,
  // so either of them turns the term on.
  f[TemperatureTint] = boolToInt(on(s.temperatureIntensity) || on(s.tintIntensity));
  f[Saturation] = boolToInt(on(s.saturationIntensity));
  f[Brightness] = boolToInt(on(s.brightnessIntensity));
  f[Contrast] = boolToInt(on(s.contrastIntensity));
  f[Highlight] = boolToInt(on(s.highlightIntensity));
  f[Shadow] = boolToInt(on(s.shadowIntensity));
  // One line describes both levels, so a single slider away from 0 is enough to enable it.
  f[BlackWhite] = boolToInt(on(s.blackIntensity) || on(s.whiteIntensity));
  f[LightSensation] = boolToInt(on(s.lightSensationIntensity));
  f[Fade] = boolToInt(on(s.fadeIntensity));

  // Stays the identity when temperature and tint are off, so the matrix rows have defined values
  // in either case.
  Mat3 m = Mat3::identity();
  auto& v = out.floats;
  // The members of CombinedTerms start without values. This copy is what fills the floats of terms
  // that stay off, so it must come before the blocks below.
  v = kOffFloats;

  if (f[TemperatureTint]) {
    const double t = clampBack<&CombinedSliders::temperatureIntensity>(s);
    const double tint = clampBack<&CombinedSliders::tintIntensity>(s);
    // The tint slider is scaled by 100 after clamping: 0.3 is passed as 30, and the full range is
    // -100 to 100.
    m = wb.adaptationMatrix(wb.whitePoint(sliderTemperature(t), tint * 100), baseWhite);
  }
  // Clamped to -1 to 1 and moved up by 1, the parameter runs from 0 to 2. A slider of -0.4 gives
  // 0.6, and a slider near 0 meets the off value of 1.
  if (f[Saturation]) v[SaturationParam] = clampBack<&CombinedSliders::saturationIntensity>(s) + 1;
  if (f[Brightness])
    v[BrightnessParam] = brightnessTerm(clampBack<&CombinedSliders::brightnessIntensity>(s));
  if (f[Contrast]) {
    const double c = contrastParameter(s.contrastIntensity);  // never clamped
    // The pivot parameter is not written in this block because its off value is already
    // kContrastPivot. The sigmoid must be computed with that same pivot to match what the material
    // receives.
    const ContrastSigmoid sig = contrastSigmoid(c, kContrastPivot);
    v[ContrastParam] = c;
    v[ContrastXFactor] = sig.xFactor;
    v[ContrastLeftDiff] = sig.leftDiff;
    v[ContrastRightDiff] = sig.rightDiff;
    v[ContrastLeftSlopeDiff] = sig.leftSlopeDiff;
    v[ContrastRightSlopeDiff] = sig.rightSlopeDiff;
    v[ContrastPivotSlope] = sig.pivotSlope;
  }
  if (f[Highlight])
    v[HighlightParam] = highlightExponent(clampBack<&CombinedSliders::highlightIntensity>(s));
  if (f[Shadow]) v[ShadowParam] = shadowExponent(clampBack<&CombinedSliders::shadowIntensity>(s));
  if (f[BlackWhite]) {
    // Both sliders are clamped even if only one of them switched the term on, since the line needs
    // the pair.
    const double black = clampBack<&CombinedSliders::blackIntensity>(s);
    const double white = clampBack<&CombinedSliders::whiteIntensity>(s);
    const LevelLine line = blackWhiteLevels(black, white);
    v[BlackWhiteSlope] = line.slope;
    v[BlackWhiteBias] = line.bias;
  }
  // The results of this call and the next are dropped; they matter for the clamped value they
  // store back. Both must run before the fields are copied below, so that a light sensation of 1.5
  // is sent as 1.
  if (f[LightSensation]) clampBack<&CombinedSliders::lightSensationIntensity>(s);
  if (f[Fade]) clampBack<&CombinedSliders::fadeIntensity>(s);
  // Sent from their fields whether on or off.
  v[LightSensationParam] = s.lightSensationIntensity;
  v[FadeParam] = s.fadeIntensity;

  for (std::size_t r = 0; r < 3; ++r) out.matrixRows[r] = {m[r][0], m[r][1], m[r][2]};
  return out;
}

const ClassInfo& CombinedAdjustment::classInfo() {
  static const ClassInfo info{.name = "SeekModeScript",
                              .eventKeys = eventKeysOf(kSliderKeys),
                              .keyKind = event_kind::SetIntensity};
  return info;
}

void CombinedAdjustment::bindFields(FieldBinder& b) {
  // Fields are bound under the second name of each row, such as "tintIntensity", while events use
  // the first, "tint_intensity".
  for (const SliderKey& k : kSliderKeys) b(k.field, sliders.*k.slider);
}

void CombinedAdjustment::onStart(HostComponent& hc) {
  // The search starts at the own entity, not at the scene's root, so the material has to sit
  // beneath this controller. Without it the ids stay 0 and onUpdate sends nothing.
  material_ = meshMaterial(hc.scene().findBelow(hc.entity(), "EntityColorAdjust"));
  if (!material_) return;
  // Each id goes to its enum index, the same index combineTerms uses for the value.
  for (const FlagParam& p : kFlags) flagIds_[p.id] = material_->param(p.param);
  for (std::size_t i = 0; i < kRowParams.size(); ++i) rowIds_[i] = material_->param(kRowParams[i]);
  for (const FloatParam& p : kFloats) floatIds_[p.id] = material_->param(p.param);
}

void CombinedAdjustment::onEvent(HostComponent&, const Event& e) {
  if (!e.isSetIntensity()) return;
  for (const SliderKey& k : kSliderKeys) {
    if (!e.keyIs(k.key)) continue;
    // Only a usable number is stored: anything else would reach every later frame.
    if (auto v = k.clamped ? e.clampable(1) : e.finite(1)) sliders.*k.slider = *v;
    // The key has been matched, so the search ends even when the value was rejected; the slider
    // then keeps its previous number.
    return;
  }
}

void CombinedAdjustment::onUpdate(HostComponent&, double) {
  // Runs before the material test, so out-of-range sliders are clamped and stored back even when
  // there is nothing to write to.
  const CombinedTerms t = combineTerms(sliders, wb_, baseWhite_);
  if (!material_) return;
  // The values are passed as bare pointers without a length, so each value array must be as long
  // as its id array.
  material_->setInts(flagIds_, t.flags.data());
  material_->setVec3s(rowIds_, t.matrixRows.data());
  material_->setFloats(floatIds_, t.floats.data());
}

}  // namespace fxkit
