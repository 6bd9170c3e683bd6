/*
 * Fills the caller's registry with one module per slider bridge member, its id prefixed
 * "slider_bridge/", four seek modules of one default-constructed class each, and a debug module
 * carrying only the support flag.
 */
#include "foundation/modules.h"

#include "foundation/seek_mode.h"
#include "foundation/slider_bridge.h"

namespace fxkit {
void registerFoundationModules(ModuleRegistry& reg) {
  addMemberModules<ImageBusinessSlider>(reg, bridgeMembers(), "slider_bridge/");
  reg.add(classModule<SeekHolder>("seek_mode/filter-blend"));
  reg.add(classModule<SeekKeyHolder>("seek_mode/darkening-mask"));
  reg.add(classModule<SeekClock>("seek_mode/splendor"));
  reg.add(classModule<SeekInert>("seek_mode/brightness"));
  ModuleDef debug{std::string(kEditorDebugModule), {}, {}};
  debug.support = true;
  reg.add(std::move(debug));
}
}  // namespace fxkit
