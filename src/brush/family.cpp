#include "brush/family.h"

#include "brush/canvas_section.h"
#include "brush/canvas_steps.h"
#include "brush/cutout.h"
#include "brush/removal_pen_modules.h"

namespace fxkit {
void registerBrushFamily(Catalog& catalog) {
  addCutoutModules(catalog.modules);
  registerRemovalPenModules(catalog.modules);
  registerBrushShaders(*catalog.shaders);
  addCanvasSection(catalog);
  addBrushSteps(catalog.steps);
}
}  // namespace fxkit
