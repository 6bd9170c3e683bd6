/*
 * Passes the module registry on to the cutout tools' own registration.
 */
#include "brush/modules.h"

#include "brush/cutout.h"

namespace fxkit {
void registerBrushModules(ModuleRegistry& reg) { addCutoutModules(reg); }
}  // namespace fxkit
