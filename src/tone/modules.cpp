#include "tone/modules.h"

#include "tone/combined_adjustment.h"

namespace fxkit {
void registerToneModules(ModuleRegistry& reg) {
  reg.add(classModule<CombinedAdjustment>("tone/combined-adjustment", "SeekModeScript"));
}
}  // namespace fxkit
