#pragma once
// Writing a texture as an 8-bit RGBA PNG, row 0 at the top.
#include <filesystem>
#include <string>

#include "engine/texture.h"

namespace fxkit {

// False, with the reason in *error, when the file cannot be written.
bool writePng(const Texture& texture, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace fxkit
