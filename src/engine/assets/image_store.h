#pragma once
// The images of one effect and its scenario: every PNG file they name is read and decoded
// (checked whole) once, the first time it is named, and shared by every later reference; the
// pixel bytes of all their images count against one limit.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/value.h"
#include "engine/assets/assets.h"
#include "engine/render/texture_set.h"
#include "engine/render/texture.h"

namespace fxkit {

// The pixel bytes that the images of one package and its scenario may ask for in all.
inline constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;
// What the limit allows, as messages say it.
std::string imageBytesLimitText();

class ImageStore {
 public:
  // Counts `bytes` of image pixels in; false, counting nothing, when the total would pass
  // kMaxImageBytes.
  bool count(std::size_t bytes);
  std::size_t bytes() const { return bytes_; }

  struct Png {
    enum class Problem { None, Path, Read, Decode, Limit };  // Decode: read, not a whole PNG
    std::shared_ptr<const ImageBuffer> image;  // null on a problem
    Problem problem = Problem::None;
    std::string error;  // why, naming the file
  };
  // The PNG `relative` names under `root`, decoded whole (4 bytes a pixel, counted once) the
  // first time a path names its file, and shared after that: a name seen before is not looked
  // up on disk again, so a file replaced after it was read changes nothing. Files read are
  // noted in *read. The limit is checked from the header, before decoding.
  Png png(const AssetRoot& root, std::string_view relative, FilesRead* read);

  // The texture of a decoded image, made in `textures` and uploaded through its driver on first use, named
  // `name`, and shared by every later use of the same image.
  TexturePtr texture(const std::shared_ptr<const ImageBuffer>& image, std::string_view name,
                     TextureSet& textures);

 private:
  std::size_t bytes_ = 0;
  std::map<std::string, std::shared_ptr<const ImageBuffer>, std::less<>> byPath_;
  std::map<FileId, std::shared_ptr<const ImageBuffer>> byFile_;
  std::map<const ImageBuffer*, TexturePtr> textures_;
};

// A PNG texture asset of the package, named by its path (which may not leave the root),
// decoded through the store and uploaded through the driver of `textures` once; null with the reason in *error.
TexturePtr loadPngAsset(ImageStore& store, const AssetRoot& assets, TextureSet& textures,
                        std::string_view path, std::string* error = nullptr);

}  // namespace fxkit
