#pragma once
// The package's "faceReshape" component: the engine's face reshape component with the
// degrees the authoring tool stored.
#include "host/package.h"

namespace fxkit {

void addFaceReshapeComponent(PackageExtensions& ext);

}  // namespace fxkit
