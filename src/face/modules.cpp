#include "face/modules.h"

#include "face/face_makeup.h"
#include "face/face_shape.h"

namespace fxkit {
void registerFaceModules(ModuleRegistry& reg) {
  addFaceMakeupModules(reg);
  addFaceShapeModules(reg);
}
}  // namespace fxkit
