#include "face/family.h"

#include "face/face_makeup.h"
#include "face/face_shape.h"
#include "face/face_thinning.h"
#include "face/reshape_controller.h"
#include "face/reshape_package_loader.h"
#include "face/skin_smoothing.h"

namespace fxkit {
void registerFaceFamily(Catalog& catalog) {
  addFaceMakeupModules(catalog.modules);
  addFaceShapeModules(catalog.modules);
  addSkinSmoothingModule(catalog.modules);
  addFaceThinningModule(catalog.modules);
  addComponentReshapeModule(catalog.modules);
  addFaceReshapeComponent(catalog);
}
}  // namespace fxkit
