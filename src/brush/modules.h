#pragma once
#include "foundation/module.h"

namespace fxkit {
class ShaderRegistry;
// The stroke controller modules of the brush tools.
void registerBrushModules(ModuleRegistry& reg);
// The CPU shaders their brush materials name.
void registerBrushShaders(ShaderRegistry& reg);
}  // namespace fxkit
