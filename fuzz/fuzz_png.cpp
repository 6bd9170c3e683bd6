// The PNG decoder that package textures, scenario images and algorithm results go through:
// any bytes as a PNG file, header only and whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/png_file.h"

using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The header alone is how an unbuilt image is counted; the whole decode must agree with it.
  const auto header = decodePng(bytes, nullptr, false);
  const auto image = decodePng(bytes);
  if (image && (!header || header->width != image->width || header->height != image->height ||
                image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4))
    __builtin_trap();
  return 0;
}
