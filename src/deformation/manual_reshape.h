#pragma once
// Manual reshape: a legacy controller that sets the limits of the reshape feature
// "ManualReshape/" at every effect event and turns three two-sided sliders (stretch, slim,
// expand) into signed intensities at once. The region and the touch handling are the
// feature's own.
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"
#include "foundation/module.h"

namespace fxkit {

class ManualReshape : public LegacyController {
 public:
  static constexpr std::string_view kFeaturePath = "ManualReshape/";

  ManualReshape() : LegacyController(Handler::EffectEvent | Handler::NodeUpdate) {}

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  std::optional<std::vector<std::string>> nodeUpdateTags() const override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;
};

}  // namespace fxkit
