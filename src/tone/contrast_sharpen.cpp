/*
 * Turns a single intensity event directly into the parameters of a filter pass. The constructors
 * hand the pass's entity name to the SeekBroadcaster base, from which the inherited material_
 * comes, and the three handlers share one event filter and one class description. There is no
 * update step here, so what an event writes is not refreshed until the next usable one. The two
 * contrast controllers name the same pass but write differently named parameters.
 */
#include "tone/contrast_sharpen.h"

#include <array>
#include <optional>

#include "foundation/math_fn.h"
#include "foundation/tone_math.h"

namespace fxkit {

namespace {

constexpr const char* kContrastPass = "FliterEntity-2FFE6ABD";
constexpr const char* kSharpenPass = "sharp";
constexpr double kSharpenMax = 0.8;
constexpr const char* kIntensityKey = "intensity";

// One side of the version-1 curve: the saturation range over the half slider, the centre
// and the S-curve strength per channel.
struct CurveSide {
  double saturationLow, saturationHigh;
  double center;
  double sParamR, sParamG, sParamB;
};
// The saturation ranges of the two sides meet at 1.0, so saturation is continuous at slider 0,
// while the centre and the strengths switch there.
constexpr CurveSide kRaise{1.0, 1.48, 0.43 + 0.001, 0.26, 0.25, 0.18};
constexpr CurveSide kLower{0.7, 1.0, 0.44 + 0.001, 0, 0, 0};

// The slider value of an "intensity" set-intensity event, if usable.
std::optional<double> intensity(const Event& e) {
  // An event of another kind, another key and an unusable number all give the same empty result,
  // so the handlers need only one test.
  if (!e.isSetIntensity() || !e.keyIs(kIntensityKey)) return std::nullopt;
  return e.finite(1);
}

// The three broadcasters declare nothing for the authoring tool and handle one key.
const ClassInfo& broadcasterInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}, {kIntensityKey}};
  return info;
}

}  // namespace

const ClassInfo& ContrastCurve::classInfo() {
  return broadcasterInfo();
}
const ClassInfo& ContrastSigmoidPass::classInfo() {
  return broadcasterInfo();
}
const ClassInfo& SharpenPass::classInfo() {
  return broadcasterInfo();
}

ContrastCurve::ContrastCurve() : SeekBroadcaster(kContrastPass, hooksOf<ContrastCurve>()) {}

void ContrastCurve::onEvent(HostComponent&, const Event& e) {
  const auto v = intensity(e);
  if (!v || !material_) return;
  // Maps the slider from -1 to 1 onto 0 to 1, then stretches the chosen half to its own 0 to 1. A
  // slider of -0.5 gives i = 0.25, takes the lowering side and has t = 0.5; a slider of 0 gives i
  // = 0.5 and counts as raising, with t = 0.
  const double i = 0.5 * *v + 0.5;
  const bool raise = i >= 0.5;
  const CurveSide& side = raise ? kRaise : kLower;
  const double t = raise ? (i - 0.5) / 0.5 : i / 0.5;
  material_->setFloat("saturation", remap(t, side.saturationLow, side.saturationHigh));
  material_->setFloat("center", side.center);
  material_->setFloat("sParamR", side.sParamR);
  material_->setFloat("sParamG", side.sParamG);
  material_->setFloat("sParamB", side.sParamB);
}

ContrastSigmoidPass::ContrastSigmoidPass()
    : SeekBroadcaster(kContrastPass, hooksOf<ContrastSigmoidPass>()), pivot(kContrastPivot) {}

void ContrastSigmoidPass::bindFields(FieldBinder& b) {
  SeekBroadcaster::bindFields(b);
  b("contrast", contrast);
  b("pivot", pivot);
}

void ContrastSigmoidPass::onEvent(HostComponent&, const Event& e) {
  const auto v = intensity(e);
  if (!v || !material_) return;
  // The field keeps the converted parameter, not the slider value, so that is what the binding
  // under "contrast" refers to.
  contrast = contrastParameter(*v);
  // The pass's pivot is fixed; the field only mirrors the package's value.
  const ContrastSigmoid s = contrastSigmoid(contrast, kContrastPivot);
  // These values describe one curve and were computed together; writing only some of them would
  // mix two curves in the pass.
  material_->setFloat("Contrast", contrast);
  material_->setFloat("Pivot", kContrastPivot);
  material_->setFloat("XFactor", s.xFactor);
  material_->setFloat("Y0Diff", s.leftDiff);
  material_->setFloat("Y1Diff", s.rightDiff);
  material_->setFloat("K0Diff", s.leftSlopeDiff);
  material_->setFloat("K1Diff", s.rightSlopeDiff);
  material_->setFloat("KPivot", s.pivotSlope);
}

SharpenPass::SharpenPass() : SeekBroadcaster(kSharpenPass, hooksOf<SharpenPass>()) {}

void SharpenPass::onEvent(HostComponent&, const Event& e) {
  const auto v = intensity(e);
  if (v && material_) material_->setFloat("sharpness", remap(*v, 0, kSharpenMax));
}

}  // namespace fxkit
