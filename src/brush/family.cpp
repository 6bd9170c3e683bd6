/*
 * Fills one catalog with all the brush parts in a single call: controller modules first, then the
 * shaders, the canvas section and the steps.
 */
#include "brush/family.h"

#include "brush/auto_cutout.h"
#include "brush/canvas_section.h"
#include "brush/canvas_steps.h"
#include "brush/cutout.h"
#include "brush/recognition_cutout.h"
#include "brush/removal_pen.h"
#include "brush/stroke_default.h"

namespace fxkit {
void registerBrushFamily(Catalog& catalog) {
  // Tools that share a class come from member tables; the removal and inpainting pens are single
  // modules.
  addMemberModules<CutoutStroke>(catalog.modules, cutoutMembers(), "brush/");
  addMemberModules<AutoCutoutStroke>(catalog.modules, autoCutoutMembers(), "brush/");
  addMemberModules<RecognitionCutoutStroke>(catalog.modules, recognitionMembers(), "brush/");
  catalog.modules.add(legacyModule<RemovalPen>("brush/removal-pen"));
  catalog.modules.add(classModule<StrokeDefault>("brush/inpainting-pen"));
  registerBrushShaders(*catalog.shaders);
  addCanvasSection(catalog);
  addBrushSteps(catalog.steps);
}
}  // namespace fxkit
