#pragma once
// Skin smoothing: a legacy controller that, on its own 10 ms timer, sends the sharpening
// amount and the blur blend to the general-effect feature "GESticker_Vomra_Beauty", and
// switches smoothing off while the rear camera sees no face. Slider values only take effect
// at the next tick.
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"
#include "foundation/module.h"

namespace fxkit {

class SkinSmoothing : public LegacyController {
 public:
  static constexpr std::string_view kFeaturePath = "GESticker_Vomra_Beauty";
  static constexpr int kTimerId = 3214349;
  static constexpr double kTimerPeriodMs = 10;
  static constexpr int kFaceLimit = 5;  // face slots 0 to 4 are counted

  SkinSmoothing()
      : LegacyController(Handler::EffectEvent | Handler::TimerEvent | Handler::NodeUpdate) {}

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  HandlerResult handleTimerEvent(LegacyContext& ctx, const Value& id,
                                 const Value& elapsedMs) override;
  std::optional<std::vector<std::string>> nodeUpdateTags() const override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;

  // The blur blend of a smoothing slider position: 0.6 gives 0.7, 1.0 gives 1.0.
  static double blend(double smooth);

 private:
  InitFlag init_;
  GeneralEffectFeature* feature_ = nullptr;  // owned by the engine, kept at initialisation
  double smooth_ = 0.6;
  double sharp_ = 0.05;
  bool smoothingDisabled_ = false;
};

}  // namespace fxkit
