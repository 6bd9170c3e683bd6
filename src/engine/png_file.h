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

// Writes `rgba` (width × height RGBA8 pixels, as a driver reads them back) to `relative` under
// the folder `base`, and only there: the path must be relative without "..", no folder on it
// nor the file may be a link (the folders are opened one by one without following links, and
// made when missing), a file the run has read (*read) is never replaced, and the image goes to
// a temporary file in the same folder that is renamed over the name once complete, so that a
// failed or killed write leaves no half image. False, with the reason in *error, when the file
// is not written.
bool writePngUnder(const std::filesystem::path& base, std::string_view relative, int width,
                   int height, const std::vector<std::uint8_t>& rgba, const FilesRead* read,
                   std::string* error = nullptr);

// The pixels of PNG bytes as 4 channels (RGBA), or nothing, with the reason in *error (which
// names the file `name`), when they cannot be decoded, the image is empty or a side exceeds
// kMaxImageSide (checked before allocating). Without `pixels` only the header is read.
std::optional<ImageBuffer> decodePng(std::string_view bytes, const std::string& name,
                                     std::string* error = nullptr, bool pixels = true);

// decodePng of a file, or nothing when it is not a regular file of at most kMaxFileBytes.
// Without `pixels` the buffer holds no pixels. The file's identity goes to *id. Messages name
// the file `name` (its path when empty): the path relative to the package or scenario.
std::optional<ImageBuffer> readPng(const std::filesystem::path& file, std::string* error = nullptr,
                                   bool pixels = true, FileId* id = nullptr,
                                   std::string_view name = {});

// A PNG texture asset of the package, named by its path (which may not leave the root), read
// through the root (from memory when the root holds its files there), its pixels uploaded
// through `driver`.
TexturePtr loadPngAsset(const AssetRoot& assets, Driver& driver, std::string_view path,
                        std::string* error = nullptr);

}  // namespace fxkit
