#include "foundation/modules.h"

#include "foundation/seek_mode.h"
#include "foundation/slider_bridge.h"

namespace fxkit {
void registerFoundationModules(ModuleRegistry& reg) {
  addSliderBridgeModules(reg);
  addSeekModeModules(reg);
}
}  // namespace fxkit
