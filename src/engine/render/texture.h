#pragma once
// 2D textures and render textures: a descriptor (name, size, format, render target or not,
// screen or off-screen kind, shared, filtering) holding a handle, by which drivers know the
// texture. The CPU driver's RGBA8 storage is allocated on the first write (a draw, a clear to
// a colour, an upload); until then, and after a resize, the texture reads as transparent
// black and costs no pixel memory.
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

using TextureHandle = std::uint64_t;

// A hex digest of a size and RGBA8 content, equal for equal content.
std::string pixelDigest(int width, int height, const std::vector<std::uint8_t>& rgba);

class Texture {
 public:
  Texture(std::string name, int width, int height, bool renderTarget = false);
  explicit Texture(TextureDesc desc);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const TextureDesc& desc() const { return desc_; }
  const std::string& name() const { return desc_.name; }
  int width() const { return desc_.width; }
  int height() const { return desc_.height; }
  bool isRenderTarget() const { return desc_.renderTarget; }
  // Unique for the life of the process; drivers key their own resources by it.
  TextureHandle handle() const { return handle_; }

  // Changes the size; the content is cleared to transparent black (the storage is released).
  void resize(int width, int height);
  // Transparent black allocates no storage (storage already there is kept, zeroed: a camera
  // clears every frame); any other colour allocates it. Written with memset-class writes.
  void fill(const Color& c);

  // Writing access allocates the storage.
  std::uint8_t* pixel(int x, int y) { return &pixels()[index(x, y)]; }
  std::vector<std::uint8_t>& pixels();
  // The whole content from byteSize() bytes of RGBA8, written once.
  void assign(const std::uint8_t* rgba);
  // Reading access: a texture without storage reads transparent black.
  const std::uint8_t* pixel(int x, int y) const;
  // Null without storage.
  const std::uint8_t* data() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  bool hasStorage() const { return !pixels_.empty(); }
  std::size_t byteSize() const { return static_cast<std::size_t>(desc_.width) * desc_.height * 4; }

  // A hex digest of size and content, equal for equal content.
  std::string digest() const;

 private:
  std::size_t index(int x, int y) const {
    return (static_cast<std::size_t>(y) * desc_.width + x) * 4;
  }
  void release();

  TextureDesc desc_;
  TextureHandle handle_;
  std::vector<std::uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

inline TexturePtr makeRenderTexture(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height, true);
}

}  // namespace fxkit
