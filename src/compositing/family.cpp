/*
 * Fills a catalog with the modules of the compositing controllers, each under a fixed id, and adds
 * the Orra tree section. A controller class that is not registered here cannot be found through an
 * id, and a changed id no longer matches packages or tables that use the old one.
 */
#include "compositing/family.h"

#include "compositing/OrraFamily/orra_manager_lite.h"
#include "compositing/OrraFamily/orra_nodes.h"
#include "compositing/OrraFamily/orra_object_extension.h"
#include "compositing/OrraFamily/orra_section.h"
#include "compositing/area_blur.h"
#include "compositing/dilate_erode.h"
#include "compositing/locked_box.h"
#include "compositing/matting_blend.h"
#include "compositing/soft_focus.h"

namespace fxkit {

void registerCompositingFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  // The extension is registered as an object rather than a controller class: its factory ignores
  // both arguments and returns a newly made value.
  reg.add(objectModule("compositing/orra-object-extension",
                       [](const AssetRoot&, const std::string&) { return std::any(OrraObjectExtension{}); }));
  reg.add(classModule<OrraManagerLite>("compositing/orra-manager-lite"));
  reg.add(classModule<OrraPass>("compositing/orra-pass"));
  reg.add(classModule<OrraGroup>("compositing/orra-group"));
  reg.add(classModule<DilateErode>("compositing/dilate-erode"));
  reg.add(classModule<MattingBlend>("compositing/matting-blend"));
  reg.add(classModule<MattingBlendLegacy>("compositing/matting-blend-legacy"));
  reg.add(classModule<SoftFocusBlur>("compositing/soft-focus-blur"));
  reg.add(classModule<AreaLockedBlur>("compositing/area-locked-blur"));
  reg.add(classModule<GaussianBlurLayer>("compositing/gaussian-blur-layer"));
  reg.add(classModule<LockedBoxFrames>("compositing/locked-box-frames"));
  addOrraTreeSection(catalog);
}

}  // namespace fxkit
