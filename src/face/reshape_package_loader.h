#pragma once
// The package loader of the "faceReshape" component: makes the engine's face reshape
// component with the degrees the authoring tool stored.
#include "foundation/family.h"

namespace fxkit {

void addFaceReshapeComponent(Catalog& catalog);

}  // namespace fxkit
