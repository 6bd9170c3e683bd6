/*
 * Moves 8-bit RGBA images between PNG files and memory through libpng's simplified API, and turns
 * a package PNG into a texture. Failures come back as false, nothing or null, with the reason in
 * error when the caller passes one. loadPngAsset resolves the path, decodes the file, then creates
 * and fills the texture, stopping at the first of the two reading steps that fails.
 */
#include "engine/png_file.h"

#include <png.h>

#include <cstring>
#include <string>

namespace fxkit {

bool writePng(int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::filesystem::path& file, std::string* error) {
  // The width is widened before multiplying, so the product is not computed in int. A 2 x 3 image
  // must have exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    if (error) *error = "a texture without pixels cannot be written as PNG";
    return false;
  }
  png_image image;
  // libpng expects its internal pointer to be null at the start, which also makes png_image_free
  // harmless if nothing was allocated.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const std::string path = file.string();
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) return true;
  if (error) *error = std::string("cannot write \"") + path + "\": " + image.message;
  png_image_free(&image);
  return false;
}

std::optional<ImageBuffer> readPng(const std::filesystem::path& file, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  const std::string path = file.string();
  // Frees what libpng holds once the header is read, which matters when the size is refused before
  // the finishing call.
  auto fail = [&](const std::string& why) -> std::optional<ImageBuffer> {
    if (error) *error = "cannot read \"" + path + "\" as PNG: " + why;
    png_image_free(&image);
    return std::nullopt;
  };
  if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(image.message);
  // The header's size is outside input: refuse it before allocating for it.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxImageSide) ||
      image.height > static_cast<png_uint_32>(kMaxImageSide))
    return fail("size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " is out of range (1 to " + std::to_string(kMaxImageSide) + " pixels a side)");
  // Must follow the header read, which sets the file's own format, and precede PNG_IMAGE_SIZE,
  // which computes the bytes from this field.
  image.format = PNG_FORMAT_RGBA;
  ImageBuffer out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.channels = 4;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
    return fail(image.message);
  return out;
}

TexturePtr loadPngAsset(const AssetRoot& assets, Driver& driver, std::string_view path,
                        std::string* error) {
  auto file = assets.resolve(path, error);
  auto image = file ? readPng(*file, error) : std::nullopt;
  if (!image) return nullptr;
  auto texture = std::make_shared<Texture>(std::string(path), image->width, image->height);
  // Creation comes first because the CPU driver ignores an upload to a texture it has no image
  // for.
  driver.createTexture(*texture);
  driver.upload(*texture, image->pixels);
  return texture;
}

}  // namespace fxkit
