#pragma once
// Writing a texture as an 8-bit RGBA PNG and reading a PNG as an RGBA image, row 0 at the top.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/texture.h"

namespace fxkit {

// `rgba`: width × height RGBA8 pixels, as a driver reads them back. False, with the reason in
// *error, when the file cannot be written.
bool writePng(int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::filesystem::path& file, std::string* error = nullptr);

// The PNG's pixels as 4 channels (RGBA), or nothing, with the reason in *error, when the
// file cannot be read or a side exceeds kMaxImageSide.
std::optional<ImageBuffer> readPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace fxkit
