#pragma once
#include "foundation/family.h"

namespace fxkit {
class ShaderRegistry;
// The brush family: the stroke controllers and the removal pen, the CPU shaders their brush
// materials name, the package's "canvas" section and the stroke steps.
void registerBrushFamily(Catalog& catalog);
// The brush shaders alone (benchmarks run a canvas without a package).
void registerBrushShaders(ShaderRegistry& reg);
}  // namespace fxkit
