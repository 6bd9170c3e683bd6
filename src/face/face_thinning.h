#pragma once
// Face thinning: a legacy controller that spreads three sliders (whole face, nose, eyes) over
// fixed per-item amounts of the reshape feature "distortionVomra_test", rewriting every driven
// item on each update and switching the feature with the whole-face value.
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"
#include "foundation/module.h"

namespace fxkit {

class FaceThinning : public LegacyController {
 public:
  static constexpr std::string_view kFeaturePath = "distortionVomra_test";

  FaceThinning() : LegacyController(Handler::NodeUpdate) {}

  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;

  // The stored sliders, by the part of the face they drive.
  struct Sliders {
    double face = 0;
    double nose = 0;
    double eyes = 0;
  };

 private:
  Sliders sliders_;
};

}  // namespace fxkit
