#include "deformation/family.h"

#include "deformation/liquify.h"
#include "deformation/manual_reshape.h"

namespace fxkit {
void registerDeformationFamily(Catalog& catalog) {
  addManualReshapeModule(catalog.modules);
  addLiquifyModule(catalog.modules);
}
}  // namespace fxkit
