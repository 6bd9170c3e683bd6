#include "compositing/family.h"

#include "compositing/area_blur.h"
#include "compositing/locked_box.h"
#include "compositing/soft_focus.h"

namespace fxkit {

void registerCompositingFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  reg.add(classModule<SoftFocusBlur>("compositing/soft-focus-blur"));
  reg.add(classModule<AreaLockedBlur>("compositing/area-locked-blur"));
  reg.add(classModule<GaussianBlurLayer>("compositing/gaussian-blur-layer"));
  reg.add(classModule<LockedBoxFrames>("compositing/locked-box-frames"));
}

}  // namespace fxkit
