#include "tone/family.h"

#include "tone/combined_adjustment.h"

namespace fxkit {
void registerToneFamily(Catalog& catalog) {
  catalog.modules.add(classModule<CombinedAdjustment>("tone/combined-adjustment"));
}
}  // namespace fxkit
