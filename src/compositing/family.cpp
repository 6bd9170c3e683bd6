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
  ModuleDef box = classModule<LockedBoxFrames>("compositing/locked-box-frames");
  box.classes.front().atLoad = &LockedBoxFrames::readAtLoad;
  reg.add(std::move(box));
}

}  // namespace fxkit
