#pragma once
// Writing a texture as an 8-bit RGBA PNG, row 0 at the top.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/texture.h"

namespace fxkit {

// Writes the texture to `relative` under the folder `base`, and only there: the path must be
// relative without "..", no folder on it nor the file may be a link (the folders are opened
// one by one without following links, and made when missing), a file the run has read
// (*read) is never replaced, and the image goes to a temporary file in the same folder that
// is renamed over the name once complete, so that a failed or killed write leaves no half
// image. False, with the reason in *error, when the file is not written.
bool writePngUnder(const std::filesystem::path& base, std::string_view relative,
                   const Texture& texture, const FilesRead* read, std::string* error = nullptr);

}  // namespace fxkit
