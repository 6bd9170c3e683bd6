#pragma once
// The package's "canvas" section: the stroke canvas, its brush configuration and the stroke
// controller class that the brush system attaches to every stroke.
#include "core/value.h"
#include "engine/brush/brush_system.h"
#include "foundation/family.h"
#include "foundation/json_box.h"
#include "foundation/module.h"

namespace fxkit {

// Adds the "canvas" section. Stroke classes resolve among the package's own modules.
void addCanvasSection(Catalog& catalog);

// Hooks for each new stroke: a host component on the stroke's entity running a fresh `cls`
// instance with the stored property values. No hooks when `cls` is not a stroke controller.
StrokeHooksFactory strokeHooksFactory(const ClassEntry& cls, std::string module,
                                      ValueMap properties,
                                      const ModuleIncluder* includer = nullptr);

}  // namespace fxkit
