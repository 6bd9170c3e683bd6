#pragma once
#include <string_view>

#include "foundation/module.h"

namespace fxkit {
// The editor debug connection's support module: a package that lists it, run in authoring-tool
// mode, finds its modules from its own folder too and connects to a debugger (the host does
// both; the module itself yields nothing a controller uses).
inline constexpr std::string_view kEditorDebugModule = "debug/editor-connection";

// The modules of the foundation: slider bridges, seek forms and the editor debug connection.
void registerFoundationModules(ModuleRegistry& reg);
}  // namespace fxkit
