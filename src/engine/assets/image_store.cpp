/*
 * Loads PNG files into shared images and textures under one byte budget. png looks for an image by
 * resolved path, then by device and inode, and reads and decodes only when both miss. Its failures
 * are returned with a kind and not cached, so a later call tries again. loadPngAsset passes the
 * image on to texture, and adds the limit text to the message only when the budget was the cause.
 */
#include "engine/assets/image_store.h"

#include <sys/stat.h>

#include "engine/assets/png_file.h"

namespace fxkit {

std::string imageBytesLimitText() {
  return "images of at most " + std::to_string(kMaxImageBytes >> 20) +
         " MiB in all, in the package and its scenario";
}

bool ImageStore::count(std::size_t bytes) {
  // Subtracting avoids the overflow that bytes_ + bytes could have, and relies on bytes_ never
  // passing the limit. A refused amount leaves the total as it was.
  if (bytes > kMaxImageBytes - bytes_) return false;
  bytes_ += bytes;
  return true;
}

ImageStore::Png ImageStore::png(const AssetRoot& root, std::string_view relative,
                                FilesRead* read) {
  using P = Png::Problem;
  Png out;
  auto fail = [&](P problem, std::string why) {
    out.problem = problem;
    out.error = std::move(why);
    return out;
  };
  std::string why;
  auto full = root.resolve(relative, &why);
  if (!full) return fail(P::Path, why);
  const std::string key = full->string();
  if (auto it = byPath_.find(key); it != byPath_.end()) {
    out.image = it->second;
    return out;
  }
  // Another name for a file already decoded (a link, "./a.png") shares its image.
  struct stat st {};
  if (!root.inMemory() && ::stat(full->c_str(), &st) == 0)
    if (auto it = byFile_.find(FileId{st.st_dev, st.st_ino}); it != byFile_.end()) {
      byPath_.emplace(key, it->second);
      out.image = it->second;
      return out;
    }
  FileId id;
  auto bytes = root.readText(relative, &why, &id);
  if (!bytes) return fail(P::Read, why);
  if (read && !root.inMemory()) read->add(id);
  const std::string name = "\"" + std::string(relative) + "\"";
  // This first call gives the width and height, so an image over the budget is refused before the
  // second call fetches its pixels. At 4 bytes a pixel, 1024 x 1024 takes 4 MiB.
  auto header = decodePng(*bytes, &why, false);
  if (!header) return fail(P::Decode, "cannot read " + name + " as PNG: " + why);
  const std::size_t size = static_cast<std::size_t>(header->width) * header->height * 4;
  if (size > kMaxImageBytes - bytes_)
    return fail(P::Limit, name + " is " + std::to_string(header->width) + " x " +
                              std::to_string(header->height) + " pixels (" +
                              std::to_string(size >> 20) + " MiB)");
  auto image = decodePng(*bytes, &why);
  if (!image) return fail(P::Decode, "cannot read " + name + " as PNG: " + why);
  // Charged only once the decoding has succeeded; images found in either map above are not charged
  // again.
  bytes_ += size;
  out.image = std::make_shared<const ImageBuffer>(std::move(*image));
  byPath_.emplace(key, out.image);
  if (!root.inMemory()) byFile_.emplace(id, out.image);
  return out;
}

TexturePtr ImageStore::texture(const std::shared_ptr<const ImageBuffer>& image,
                               std::string_view name, TextureSet& textures) {
  // Keyed by the image's address, so paths that share an image share one texture, which keeps the
  // name of the first request.
  TexturePtr& t = textures_[image.get()];
  if (!t) {
    t = textures.create({.name = std::string(name), .width = image->width, .height = image->height});
    textures.driver().upload(*t, image->pixels);
  }
  return t;
}

TexturePtr loadPngAsset(ImageStore& store, const AssetRoot& assets, TextureSet& textures,
                        std::string_view path, std::string* error) {
  ImageStore::Png png = store.png(assets, path, &assets.filesRead());
  if (!png.image) {
    if (error)
      *error = png.problem == ImageStore::Png::Problem::Limit
                   ? png.error + ": " + imageBytesLimitText()
                   : png.error;
    return nullptr;
  }
  return store.texture(png.image, path, textures);
}

}  // namespace fxkit
