#include "deformation/manual_reshape.h"

#include <array>

namespace fxkit {

namespace {

constexpr std::string_view kMissing = "ManualReshape/ feature is missing";

// Constants are percentages of a full scale; a host slider of 100 is the engine's 3.0.
constexpr double kLimitScale = 3.0 / 100.0;

struct Limit {
  std::string_view key;
  double percent;
};
constexpr std::array kLimits{
    Limit{"MANUAL_RESHAPE_SLIM_MAX_OFFSET", 20},
    Limit{"MANUAL_RESHAPE_EXPAND_HARDNESS_POS", 60},
    Limit{"MANUAL_RESHAPE_EXPAND_HARDNESS_NEG", 100},
};

constexpr double kNeutral = 0.5;

// A two-sided slider: d = position - 0.5 times extreme / 200 / 0.5, with the extreme of the
// side d is on (the negative one at 0). Stretch passes d through unchanged.
struct SignedSlider {
  std::string_view tag;
  std::string_view key;
  double positiveExtreme;  // 0: d unchanged
  double negativeExtreme;
};
constexpr std::array kSliders{
    SignedSlider{"ManualReshape_Stretch", "MANUAL_RESHAPE_INTENSITY_STRETCH", 0, 0},
    SignedSlider{"ManualReshape_Slim", "MANUAL_RESHAPE_INTENSITY_SLIM", 35, 35},
    SignedSlider{"ManualReshape_Expand", "MANUAL_RESHAPE_INTENSITY_EXPAND", 40, 25},
};

double signedIntensity(const SignedSlider& s, double position) {
  const double d = position - kNeutral;
  if (s.positiveExtreme == 0) return d;
  const double extreme = d > 0 ? s.positiveExtreme : s.negativeExtreme;
  return extreme / 200 / kNeutral * d;
}

}  // namespace

HandlerResult ManualReshape::handleEffectEvent(LegacyContext& ctx, const Value&) {
  Feature* f = ctx.feature(kFeaturePath);
  if (!f) {
    ctx.log().console(kMissing);
    return kNoResult;
  }
  for (const Limit& l : kLimits) f->setIntensity(l.key, l.percent * kLimitScale);
  return true;
}

std::optional<std::vector<std::string>> ManualReshape::nodeUpdateTags() const {
  return tagsOf(kSliders);
}

HandlerResult ManualReshape::handleNodeUpdate(LegacyContext& ctx, const Value&, const Value& tag,
                                              const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  if (!args) return kNoResult;
  Feature* f = ctx.feature(kFeaturePath);
  if (!f) {
    ctx.log().console(kMissing);
    return kNoResult;
  }
  for (const SignedSlider& s : kSliders)
    if (args->tag == s.tag) f->setIntensity(s.key, signedIntensity(s, args->value));
  return true;
}

}  // namespace fxkit
