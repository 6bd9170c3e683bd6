#pragma once
// Writing a texture as an 8-bit RGBA PNG and decoding a PNG as an RGBA image, row 0 at the top.
// Reading PNG files of a package or scenario goes through the effect's image store
// (engine/assets/image_store.h), which decodes each file once.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/assets/assets.h"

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

// The same rules for any file of the bytes `content`.
bool writeFileUnder(const std::filesystem::path& base, std::string_view relative,
                    const FilesRead* read, std::string_view content,
                    std::string* error = nullptr);

// The PNG file writePngUnder writes, as bytes; nothing for a texture without pixels.
std::optional<std::string> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// The PNG held in `bytes` as 4 channels (RGBA), decoded whole, so that every chunk's CRC, the
// compressed data and each row's filter byte are checked; or nothing, with the reason in
// *error. An empty image or a side beyond kMaxImageSide is refused from the header, before
// allocating. Without `pixels` only the header is read (the buffer holds no pixels, and the
// data is not checked). Bytes from anywhere (a file, memory, a fuzzer) come in here.
std::optional<ImageBuffer> decodePng(std::string_view bytes, std::string* error = nullptr,
                                     bool pixels = true);

}  // namespace fxkit
