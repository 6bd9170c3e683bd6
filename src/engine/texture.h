#pragma once
// 2D textures and render textures with real RGBA8 pixel storage.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/linalg.h"

namespace fxkit {

class Texture {
 public:
  Texture(std::string name, int width, int height, bool renderTarget = false);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isRenderTarget() const { return renderTarget_; }

  // Changes the size; the content is cleared to transparent black.
  void resize(int width, int height);
  // Every pixel set to the colour; nothing to do when the texture already holds only it
  // (a texture just made is cleared once, not twice).
  void fill(const Color& c);

  // Writing access: the texture no longer counts as holding one colour. A pointer taken here
  // is for writing now, not to keep across a later fill.
  std::uint8_t* pixel(int x, int y) {
    solid_.reset();
    return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  }
  const std::uint8_t* pixel(int x, int y) const {
    return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  }
  std::vector<std::uint8_t>& pixels() {
    solid_.reset();
    return pixels_;
  }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // A hex digest of size and content, equal for equal content.
  std::string digest() const;

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  bool renderTarget_ = false;
  std::vector<std::uint8_t> pixels_;
  std::optional<std::uint32_t> solid_;  // the one RGBA8 value every pixel holds, when known
};

using TexturePtr = std::shared_ptr<Texture>;

inline TexturePtr makeRenderTexture(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height, true);
}

}  // namespace fxkit
