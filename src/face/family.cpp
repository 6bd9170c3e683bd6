/*
 * Registers the face controllers: the table-driven classes get their modules from a member table
 * and a path prefix, the others one fixed path each.
 */
#include "face/family.h"

#include "face/face_makeup.h"
#include "face/face_shape.h"
#include "face/face_thinning.h"
#include "face/reshape_controller.h"
#include "face/reshape_package_loader.h"
#include "face/skin_smoothing.h"

namespace fxkit {
void registerFaceFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  addMemberModules<FaceMakeupIntensity>(reg, makeupMembers(), "face/makeup-");
  addMemberModules<FaceShapePreset>(reg, shapeMembers(), "face/face-shape-");
  reg.add(legacyModule<SkinSmoothing>("face/beauty-smooth"));
  reg.add(legacyModule<FaceThinning>("face/beauty-thin"));
  reg.add(classModule<ComponentFaceReshape>("face/face-reshape-component"));
  // Needs the whole catalog, since it adds a component type and not a module.
  addFaceReshapeComponent(catalog);
}
}  // namespace fxkit
