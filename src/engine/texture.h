#pragma once
// 2D textures and render textures with real RGBA8 pixel storage.
#include <cstdint>
#include <memory>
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
  void fill(const Color& c);

  std::uint8_t* pixel(int x, int y) { return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // A hex digest of size and content, equal for equal content.
  std::string digest() const;

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  bool renderTarget_ = false;
  std::vector<std::uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

inline TexturePtr makeRenderTexture(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height, true);
}

}  // namespace fxkit
