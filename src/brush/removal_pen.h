#pragma once
// The removal pen: forwards the colour that shows the painted area and the device level of
// the inpainting pass to uniforms of the effect's general-effect feature.
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"

namespace fxkit {

class RemovalPen : public LegacyController {
 public:
  static constexpr std::string_view kFeaturePath = "GESticker_Removal_Pen";
  // Uniform type codes of the general-effect feature.
  static constexpr int kIntUniform = 2;
  static constexpr int kFloatUniform = 3;

  RemovalPen() : LegacyController(Handler::EffectEvent | Handler::NodeUpdate) {}

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  std::optional<std::vector<std::string>> nodeUpdateTags() const override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;

 private:
  InitFlag init_;
  GeneralEffectFeature* feature_ = nullptr;  // owned by the engine, kept once fetched
};

}  // namespace fxkit
