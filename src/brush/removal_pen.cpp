/*
 * Looks up the effect's feature on effect events and, once it is held, turns node updates into
 * float uniforms through one tag table. An update that comes earlier is dropped, not stored, so an
 * effect event has to come first.
 */
#include "brush/removal_pen.h"

#include <array>
#include <string>

namespace fxkit {

namespace {

struct PenUniform {
  std::string_view tag;
  std::string_view pass;
  std::string_view uniform;
};

// Both nodeUpdateTags and handleNodeUpdate read this table, so a new row serves both.
constexpr std::array kUniforms{
    PenUniform{"colorR", "final", "uColorR"},
    PenUniform{"colorG", "final", "uColorG"},
    PenUniform{"colorB", "final", "uColorB"},
    PenUniform{"colorA", "final", "uColorA"},
    PenUniform{"deviceLevel", "inpaintAlgo", "deviceLevel"},
};

constexpr std::string_view kLogTag = "RemovalPen";
constexpr std::string_view kInvalidFeature = "invalid GE feature: ";
constexpr std::string_view kNotReady = "GESticker_Removal_Pen is not ready, value dropped";

}  // namespace

HandlerResult RemovalPen::handleEffectEvent(LegacyContext& ctx, const Value&) {
  if (init_.pending()) {
    feature_ = ctx.feature<GeneralEffectFeature>(kFeaturePath);
    if (!feature_) {
      // The flag stays set: the next effect event tries again.
      ctx.log().legacy(legacy_level::Error, kLogTag,
                       std::string(kInvalidFeature) + std::string(kFeaturePath));
      return false;
    }
    // Cleared only once the feature is found; later events then skip the lookup and keep the
    // pointer.
    init_.clear();
  }
  return true;
}

std::optional<std::vector<std::string>> RemovalPen::nodeUpdateTags() const {
  return tagsOf(kUniforms);
}

HandlerResult RemovalPen::handleNodeUpdate(LegacyContext& ctx, const Value&, const Value& tag,
                                           const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  // Unusable arguments end here quietly, so the message below is logged only for a usable value.
  if (!args) return kNoResult;
  if (!feature_) {
    ctx.log().console(kNotReady);
    return kNoResult;
  }
  for (const PenUniform& u : kUniforms)
    if (args->tag == u.tag) feature_->setUniform(u.pass, kFloatUniform, u.uniform, args->value);
  return kNoResult;
}

}  // namespace fxkit
