#include "engine/png_file.h"

#include <png.h>

#include <cstring>

namespace fxkit {

bool writePng(const Texture& texture, const std::filesystem::path& file, std::string* error) {
  if (texture.width() <= 0 || texture.height() <= 0) {
    if (error) *error = "a texture without pixels cannot be written as PNG";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  const std::string path = file.string();
  if (png_image_write_to_file(&image, path.c_str(), 0, texture.pixels().data(), 0, nullptr)) return true;
  if (error) *error = std::string("cannot write \"") + path + "\": " + image.message;
  png_image_free(&image);
  return false;
}

}  // namespace fxkit
