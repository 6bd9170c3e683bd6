#pragma once
// The legacy combined adjustment: fifteen tone and texture sliders, each mapped and forwarded
// as a float uniform of the general-effect feature "combination-all". Grain also sizes the
// grain texture's tiling to the photo and moves the grain to a fresh random offset on every
// sixth grain update.
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"

namespace fxkit {

class LegacyCombinedAdjustment : public LegacyController {
 public:
  static constexpr std::string_view kFeaturePath = "combination-all";
  static constexpr int kFloatUniform = 1;  // the uniform type code of every write
  static constexpr int kStatusCode = 4;    // switched on once, at initialisation

  // What the grain updates remember between calls.
  struct Grain {
    int count = 0;
    int maxCount = 0;
    double randomX1 = 0;
    double randomY1 = 0;
    int width = 0;
    int height = 0;
  };

  LegacyCombinedAdjustment() : LegacyController(Handler::EffectEvent | Handler::NodeUpdate) {}

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  std::optional<std::vector<std::string>> nodeUpdateTags() const override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;

  const Grain& grain() const { return grain_; }

 private:
  void updateGrain(LegacyContext& ctx);

  InitFlag init_;
  GeneralEffectFeature* feature_ = nullptr;  // owned by the engine, kept once fetched
  Grain grain_;
};

}  // namespace fxkit
