#pragma once
#include "foundation/properties.h"

namespace fxkit {

// The record of a colour controller that declares no editor properties.
inline const ClassInfo& plainSeekModeScriptInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}};
  return info;
}

}  // namespace fxkit
