#pragma once
// Writing a texture as an 8-bit RGBA PNG and reading a PNG as an RGBA image, row 0 at the top.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/assets.h"
#include "engine/driver.h"
#include "engine/texture.h"

namespace fxkit {

// `rgba`: width × height RGBA8 pixels, as a driver reads them back. False, with the reason in
// *error, when the file cannot be written.
bool writePng(int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::filesystem::path& file, std::string* error = nullptr);

// The PNG's pixels as 4 channels (RGBA), or nothing, with the reason in *error, when the
// file cannot be read, is empty or a side exceeds kMaxImageSide (checked before allocating).
std::optional<ImageBuffer> readPng(const std::filesystem::path& file, std::string* error = nullptr);

// A PNG texture asset of the package, named by its path (which may not leave the root), its
// pixels uploaded through `driver`.
TexturePtr loadPngAsset(const AssetRoot& assets, Driver& driver, std::string_view path,
                        std::string* error = nullptr);

}  // namespace fxkit
