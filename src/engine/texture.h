#pragma once
// 2D textures and render textures: a descriptor (name, size, format, render target or not,
// screen or off-screen kind, shared, filtering) with RGBA8 pixel storage.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/linalg.h"

namespace fxkit {

// The largest side, in pixels, of any image or texture that outside input may ask for.
inline constexpr int kMaxImageSide = 16384;

enum class TextureFormat { RGBA8 };
enum class TextureFilter { Linear, Nearest };
// Screen render textures follow the input image's size; off-screen ones keep theirs.
enum class RenderTextureKind { Offscreen, Screen };
const char* renderTextureKindName(RenderTextureKind k);  // the trace's names: offscreen, screen

struct TextureDesc {
  std::string name;
  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::RGBA8;
  bool renderTarget = false;
  RenderTextureKind kind = RenderTextureKind::Offscreen;
  bool shared = false;
  TextureFilter filter = TextureFilter::Linear;
};

class Texture {
 public:
  Texture(std::string name, int width, int height, bool renderTarget = false);
  explicit Texture(TextureDesc desc);

  const TextureDesc& desc() const { return desc_; }
  const std::string& name() const { return desc_.name; }
  int width() const { return desc_.width; }
  int height() const { return desc_.height; }
  bool isRenderTarget() const { return desc_.renderTarget; }

  // Changes the size; the content is cleared to transparent black.
  void resize(int width, int height);
  void fill(const Color& c);

  std::uint8_t* pixel(int x, int y) { return &pixels_[(static_cast<std::size_t>(y) * desc_.width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &pixels_[(static_cast<std::size_t>(y) * desc_.width + x) * 4];
  }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // A hex digest of size and content, equal for equal content.
  std::string digest() const;

 private:
  TextureDesc desc_;
  std::vector<std::uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

inline TexturePtr makeRenderTexture(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height, true);
}

}  // namespace fxkit
