#pragma once
// How a snapshot PNG shows a texture, so that a person can read it: as stored (RGBA),
// composited over opaque black, or as the grey luminance of that. A mask drawn white on
// transparent, which most viewers show as an empty page, shows white on black in both.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fxkit {

enum class SnapshotLook { Rgba, Black, Grey };

std::optional<SnapshotLook> snapshotLookNamed(const std::string& name);
const char* snapshotLookName(SnapshotLook look);
inline constexpr const char* kSnapshotLooks = "\"rgba\", \"black\" or \"grey\"";

// The RGBA pixels to write for `look`: an opaque copy for black and grey.
std::vector<std::uint8_t> lookedAs(const std::vector<std::uint8_t>& rgba, SnapshotLook look);

}  // namespace fxkit
