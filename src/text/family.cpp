/*
 * Registers the family's two controllers as classes and its two stickers as functions that return
 * a description, each under its module path, then passes the catalog on for the component types,
 * section and steps.
 */
#include "text/family.h"

#include "text/appear.h"
#include "text/info_sticker.h"
#include "text/text_anim.h"
#include "text/text_package.h"
#include "text/text_steps.h"

namespace fxkit {
void registerTextFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  reg.add(classModule<TextAnim>("text/curved-text"));
  reg.add(classModule<Appear>("text/appear"));
  reg.add(objectModule("text/info-sticker-static", staticStickerDescription));
  reg.add(objectModule("text/info-sticker-animated", animatedStickerDescription));
  addTextComponents(catalog);
  addStickerSection(catalog);
  addTextSteps(catalog.steps);
}
}  // namespace fxkit
