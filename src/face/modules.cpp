/*
 * Hands one registry to the add function of each face controller in turn, so callers need a single
 * call.
 */
#include "face/modules.h"

#include "face/component_reshape.h"
#include "face/face_makeup.h"
#include "face/face_shape.h"
#include "face/face_thinning.h"
#include "face/skin_smoothing.h"

namespace fxkit {
void registerFaceModules(ModuleRegistry& reg) {
  addFaceMakeupModules(reg);
  addFaceShapeModules(reg);
  addSkinSmoothingModule(reg);
  addFaceThinningModule(reg);
  addComponentReshapeModule(reg);
}
}  // namespace fxkit
