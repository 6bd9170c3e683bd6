#pragma once
// How a snapshot PNG shows a texture, so that a person can read it: as stored (RGBA),
// composited over opaque black, or as the grey luminance of that. A mask drawn white on
// transparent, which most viewers show as an empty page, shows white on black in both.
#include <optional>
#include <string>

#include "engine/texture.h"

namespace fxkit {

enum class SnapshotLook { Rgba, Black, Grey };

std::optional<SnapshotLook> snapshotLookNamed(const std::string& name);
const char* snapshotLookName(SnapshotLook look);
inline constexpr const char* kSnapshotLooks = "\"rgba\", \"black\" or \"grey\"";

// The pixels to write for `look`: an opaque RGBA copy for black and grey.
Texture lookedAs(const Texture& texture, SnapshotLook look);

}  // namespace fxkit
