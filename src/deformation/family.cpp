/*
 * Adds the family's two controllers to a catalog, each wrapped by legacyModule under its own name.
 */
#include "deformation/family.h"

#include "deformation/liquify.h"
#include "deformation/manual_reshape.h"

namespace fxkit {
void registerDeformationFamily(Catalog& catalog) {
  catalog.modules.add(legacyModule<ManualReshape>("deformation/manual-reshape"));
  catalog.modules.add(legacyModule<Liquify>("deformation/liquify"));
}
}  // namespace fxkit
