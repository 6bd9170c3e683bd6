#include "face/family.h"

#include "face/face_makeup.h"
#include "face/face_shape.h"

namespace fxkit {
void registerFaceFamily(Catalog& catalog) {
  addFaceMakeupModules(catalog.modules);
  addFaceShapeModules(catalog.modules);
}
}  // namespace fxkit
