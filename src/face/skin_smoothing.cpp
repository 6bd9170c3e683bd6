/*
 * Splits the work over three handlers that share the stored feature and slider values. The effect
 * event registers the timer and looks the feature up once, node updates only store values, and
 * each tick sends both uniforms from what is stored.
 */
#include "face/skin_smoothing.h"

#include <array>
#include <string>

namespace fxkit {

namespace {

constexpr std::string_view kPass = "sharp";
constexpr std::string_view kSharpenUniform = "sharpen";
constexpr std::string_view kBlurAlphaUniform = "blurAlpha";
constexpr int kFloatUniform = 1;  // the uniform type code this package's feature expects
constexpr std::string_view kSmoothTag = "smooth";
constexpr std::string_view kSharpTag = "sharp";
constexpr std::string_view kLogTag = "BeautySmooth";

// The blend curve: two straight pieces meeting at the package's default setting.
constexpr double kKneeSlider = 0.6;
// The lower piece rises by 0.7 / 0.6 per unit, the upper by 0.3 / 0.4. A slider at 0.3 gives 0.35,
// and one at 0.8 gives 0.7 + 0.2 × 0.75 = 0.85.
constexpr double kKneeBlend = 0.7;
constexpr double kFullBlend = 1.0;

// A missing manager or detection bundle counts as no faces.
int faceCount(LegacyContext& ctx) {
  EffectManager* manager = ctx.effectManager();
  const DetectionBundle* bundle = manager ? manager->detectionBundle() : nullptr;
  if (!bundle) return 0;
  return static_cast<int>(bundleFaceIds(*bundle, SkinSmoothing::kFaceLimit).size());
}

}  // namespace

// Both pieces give 0.7 at the knee, so the curve has no jump. The input is not limited here:
// values outside 0 to 1 continue the straight lines.
double SkinSmoothing::blend(double s) {
  if (s <= kKneeSlider) return s * kKneeBlend / kKneeSlider;
  return kKneeBlend + (s - kKneeSlider) * (kFullBlend - kKneeBlend) / (1.0 - kKneeSlider);
}

HandlerResult SkinSmoothing::handleEffectEvent(LegacyContext& ctx, const Value&) {
  // Outside the one-time block, so this runs on every effect event.
  ctx.registerTimer(kTimerId, TimerKind::Periodic, kTimerPeriodMs);
  if (init_.pending()) {
    feature_ = ctx.feature<GeneralEffectFeature>(kFeaturePath);
    if (!feature_)
      ctx.log().legacy(legacy_level::Warning, kLogTag,
                       "no general-effect feature at " + std::string(kFeaturePath));
    // Not retried: without the feature the ticks stay idle for the effect's life.
    init_.clear();
  }
  return true;
}

HandlerResult SkinSmoothing::handleTimerEvent(LegacyContext& ctx, const Value& id, const Value&) {
  if (!timerIdIs(id, kTimerId) || init_.pending() || !feature_) return kNoResult;
  feature_->setUniform(kPass, kFloatUniform, kSharpenUniform, sharp_);
  const EffectManager* manager = ctx.effectManager();
  // Without a manager the camera counts as not rear, which leaves smoothing on. Faces are counted
  // only for the rear camera.
  const bool rear = manager && manager->cameraPosition() == camera_position::Rear;
  smoothingDisabled_ = rear && faceCount(ctx) == 0;
  feature_->setUniform(kPass, kFloatUniform, kBlurAlphaUniform,
                       smoothingDisabled_ ? 0.0 : blend(smooth_));
  return true;
}

std::optional<std::vector<std::string>> SkinSmoothing::nodeUpdateTags() const {
  return tagsOf(std::array{kSmoothTag, kSharpTag});
}

HandlerResult SkinSmoothing::handleNodeUpdate(LegacyContext&, const Value&, const Value& tag,
                                              const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  if (!args) return kNoResult;
  // An unknown tag stores nothing, yet the update still returns true.
  if (args->tag == kSmoothTag)
    smooth_ = args->value;
  else if (args->tag == kSharpTag)
    sharp_ = args->value;
  return true;
}

}  // namespace fxkit
