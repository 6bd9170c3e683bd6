#include "engine/png_file.h"

#include <png.h>

#include <cstring>
#include <string>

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
  if (png_image_write_to_file(&image, path.c_str(), 0, texture.pixels().data(), 0, nullptr))
    return true;
  if (error) *error = std::string("cannot write \"") + path + "\": " + image.message;
  png_image_free(&image);
  return false;
}

TexturePtr readPng(const std::filesystem::path& file, std::string name, int maxSide,
                   std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  const std::string path = file.string();
  auto fail = [&](const std::string& why) -> TexturePtr {
    if (error) *error = "cannot read \"" + path + "\" as PNG: " + why;
    png_image_free(&image);
    return nullptr;
  };
  if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(image.message);
  // The header's size is outside input: refuse it before allocating for it.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide))
    return fail("size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " is out of range");
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture>(std::move(name), static_cast<int>(image.width),
                                           static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, texture->pixels().data(), 0, nullptr))
    return fail(image.message);
  return texture;
}

TexturePtr loadPngAsset(const AssetRoot& assets, std::string_view path, std::string* error) {
  auto file = assets.resolve(path, error);
  return file ? readPng(*file, std::string(path), kMaxImageSide, error) : nullptr;
}
}  // namespace fxkit
