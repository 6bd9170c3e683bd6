#pragma once
// 2D textures and render textures are descriptors (name, size, format, render target or not,
// screen or off-screen kind) holding a handle, by which the driver knows the texture; the
// pixels are the driver's. A texture is made only through a TextureSet (texture_set.h), which
// announces it to the driver, tells it of every change of size and destroys it through it
// when the last reference goes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fxkit {

// The largest side, in pixels, of any image or texture that outside input may ask for.
inline constexpr int kMaxImageSide = 16384;

enum class TextureFormat { RGBA8 };
// Bytes of one pixel in the format.
constexpr int bytesPerPixel(TextureFormat) { return 4; }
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
};

using TextureHandle = std::uint64_t;

// A hex digest of a size and RGBA8 content, equal for equal content.
std::string pixelDigest(int width, int height, const std::vector<std::uint8_t>& rgba);

class TextureSet;

class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const TextureDesc& desc() const { return desc_; }
  const std::string& name() const { return desc_.name; }
  int width() const { return desc_.width; }
  int height() const { return desc_.height; }
  bool isRenderTarget() const { return desc_.renderTarget; }
  // Unique for the life of the process; drivers key their own resources by it.
  TextureHandle handle() const { return handle_; }
  std::size_t byteSize() const {
    return static_cast<std::size_t>(desc_.width) * desc_.height * bytesPerPixel(desc_.format);
  }

 private:
  friend class TextureSet;
  explicit Texture(TextureDesc desc);
  ~Texture() = default;
  void setSize(int width, int height);

  TextureDesc desc_;
  TextureHandle handle_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace fxkit
