/*
 * Turns slider messages into float uniforms by a table of tags. An effect event has to come first,
 * since it fetches the feature that node updates write to; updates before that are logged and
 * dropped, not kept for later. A node update finds its tag's row, maps the percentage and writes
 * one uniform. The grain tag then also refreshes the tiling and the offsets, whose counter and
 * last values are kept in `grain_`.
 */
#include "tone/legacy_combined.h"

#include <array>

#include "engine/services/random_source.h"
#include "tone/grain_tiling.h"

namespace fxkit {

namespace {

// How a tag's percentage p in [0, 1] becomes its uniform's value.
enum class Mapping { TwoSided, OneSided };  // 2p - 1, p

struct Tag {
  std::string_view tag;
  std::string_view pass;
  std::string_view uniform;
  Mapping mapping;
};

constexpr std::string_view kTone = "shader";
constexpr std::string_view kFinal = "final";  // sharpness, structure, oil texture and grain
constexpr std::string_view kGrainTag = "grain";

// The same rows supply `nodeUpdateTags` and the writes, so a tag added here reaches both.
constexpr std::array kTags{
    Tag{"brightness", kTone, "intensityBrightness", Mapping::TwoSided},
    Tag{"contrast", kTone, "intensityContrast", Mapping::TwoSided},
    Tag{"shadow", kTone, "intensityShadow", Mapping::TwoSided},
    Tag{"highlight", kTone, "intensityHighlight", Mapping::TwoSided},
    Tag{"temperature", kTone, "intensityTemperature", Mapping::TwoSided},
    Tag{"tone", kTone, "intensityTone", Mapping::TwoSided},
    Tag{"saturation", kTone, "intensitySaturation", Mapping::TwoSided},
    Tag{"lightSensation", kTone, "intensityLightSensation", Mapping::TwoSided},
    Tag{"fade", kTone, "intensityFade", Mapping::OneSided},
    Tag{"exposure", kTone, "intensityExposure", Mapping::TwoSided},
    Tag{"vibrance", kTone, "intensityVibrance", Mapping::TwoSided},
    Tag{"structure", kFinal, "intensityStructure", Mapping::TwoSided},
    Tag{"sharp", kFinal, "intensitySharp", Mapping::OneSided},
    Tag{"oilTexture", kFinal, "intensityTexture", Mapping::OneSided},
    Tag{kGrainTag, kFinal, "intensityGrain", Mapping::OneSided},
};

constexpr int kReseedPeriod = 5;  // max_count: fresh offsets on every sixth grain update
constexpr std::string_view kMissing = "combination-all feature is missing";

}  // namespace

HandlerResult LegacyCombinedAdjustment::handleEffectEvent(LegacyContext& ctx, const Value&) {
  // Once the flag is cleared, later events skip the lookup and just return true.
  if (init_.pending()) {
    feature_ = ctx.feature<GeneralEffectFeature>(kFeaturePath);
    if (!feature_) {
      // The flag stays set: the next effect event tries again.
      ctx.log().console(kMissing);
      return kNoResult;
    }
    feature_->setStatus(kStatusCode, true);
    init_.clear();
  }
  return true;
}

std::optional<std::vector<std::string>> LegacyCombinedAdjustment::nodeUpdateTags() const {
  return tagsOf(kTags);
}

HandlerResult LegacyCombinedAdjustment::handleNodeUpdate(LegacyContext& ctx, const Value&,
                                                         const Value& tag,
                                                         const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  if (!args) return kNoResult;
  if (!feature_) {
    ctx.log().console(kMissing);
    return kNoResult;
  }
  for (const Tag& t : kTags) {
    if (args->tag != t.tag) continue;
    const double p = args->value;
    // A two-sided percentage of 0.5 becomes 0 and 0.75 becomes 0.5; a one-sided 0.75 stays 0.75.
    feature_->setUniform(t.pass, kFloatUniform, t.uniform,
                         t.mapping == Mapping::TwoSided ? 2 * p - 1 : p);
    if (t.tag == kGrainTag) updateGrain(ctx);
    break;
  }
  return kNoResult;
}

// Uses `feature_` without a test, so it may be called only after the null check in
// `handleNodeUpdate`.
void LegacyCombinedAdjustment::updateGrain(LegacyContext& ctx) {
  // Without an effect manager the last size read stays.
  if (EffectManager* m = ctx.effectManager()) {
    grain_.width = m->inputWidth();
    grain_.height = m->inputHeight();
  }
  // Has to be set before the comparison below: with the initial 0, the first update would already
  // draw new offsets.
  grain_.maxCount = kReseedPeriod;
  // A 3000 by 2000 photo gives a grain of 1800 by 1200, so `u_max` is 1800 * 0.00195312 = 3.515616
  // and `v_max` is 2.343744.
  const GrainTiling tiling = grainTiling(grain_.width, grain_.height);
  feature_->setUniform(kFinal, kFloatUniform, "u_max", tiling.uMax);
  feature_->setUniform(kFinal, kFloatUniform, "v_max", tiling.vMax);
  // The count runs 1, 2, 3, 4, 5, 0: the first five updates send the initial offsets of 0, and the
  // sixth draws a pair.
  grain_.count = grain_.count >= grain_.maxCount ? 0 : grain_.count + 1;
  if (grain_.count == 0) {
    RandomSource& random = randomSource(ctx.scene());
    grain_.randomX1 = random.uniform();
    grain_.randomY1 = random.uniform();
  }
  feature_->setUniform(kFinal, kFloatUniform, "random_x1", grain_.randomX1);
  feature_->setUniform(kFinal, kFloatUniform, "random_y1", grain_.randomY1);
}

}  // namespace fxkit
