#pragma once
// Writing a texture as an 8-bit RGBA PNG, row 0 at the top, and reading one back.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/texture.h"

namespace fxkit {

// False, with the reason in *error, when the file cannot be written.
bool writePng(const Texture& texture, const std::filesystem::path& file,
              std::string* error = nullptr);

// A texture named `name` with the file's pixels as 8-bit RGBA, or null (with the reason in
// *error) when the file is no PNG or larger than `maxSide` pixels a side.
TexturePtr readPng(const std::filesystem::path& file, std::string name, int maxSide,
                   std::string* error = nullptr);

// A PNG texture asset of the package, named by its path; the path may not leave the root.
TexturePtr loadPngAsset(const AssetRoot& assets, std::string_view path,
                        std::string* error = nullptr);
}  // namespace fxkit
