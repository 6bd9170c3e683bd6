/*
 * Backs textures with RGBA8 bytes that are allocated when first needed. Resizing drops the
 * storage, and until pixels() brings it back as zeros, reads see transparent black. digest()
 * treats missing storage as zeros too, so an untouched texture and a cleared one of the same size
 * hash alike.
 */
#include "engine/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace fxkit {

namespace {
std::atomic<TextureHandle> nextHandle{1};

// NaN is turned into 0 first because clamp would pass it on to lround. A channel of 0.5 gives
// 127.5 and rounds to 128.
std::uint8_t toByte(double c) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(c) ? 0.0 : c, 0.0, 1.0) * 255));
}
}  // namespace

const char* renderTextureKindName(RenderTextureKind k) {
  return k == RenderTextureKind::Screen ? "screen" : "offscreen";
}

Texture::Texture(std::string name, int width, int height, bool renderTarget)
    : Texture(TextureDesc{std::move(name), width, height, TextureFormat::RGBA8, renderTarget}) {}

Texture::Texture(TextureDesc desc) : desc_(std::move(desc)), handle_(nextHandle++) {
  resize(desc_.width, desc_.height);
}

void Texture::resize(int width, int height) {
  desc_.width = std::max(0, width);
  desc_.height = std::max(0, height);
  // Swapping with an empty vector releases the memory; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels_);
}

std::vector<std::uint8_t>& Texture::pixels() {
  if (pixels_.empty()) pixels_.assign(byteSize(), 0);
  return pixels_;
}

const std::uint8_t* Texture::pixel(int x, int y) const {
  // Stands in for one pixel only, so a caller must not step from it to the next pixel.
  static constexpr std::uint8_t kNone[4] = {0, 0, 0, 0};
  return pixels_.empty() ? kNone : &pixels_[index(x, y)];
}

void Texture::fill(const Color& c) {
  const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  // Without storage the texture already reads transparent; with it, the storage is kept for
  // the draws that follow (a camera clears every frame).
  if ((px[0] | px[1] | px[2] | px[3]) == 0 && pixels_.empty()) return;
  std::vector<std::uint8_t>& p = pixels();
  for (std::size_t i = 0; i < p.size(); i += 4) std::copy(px, px + 4, &p[i]);
}

std::string pixelDigest(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // FNV-1a, 64 bit, over the size and the bytes: cheap and stable across machines.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  // The size goes in first so that a 2x8 and a 4x4 image with the same bytes differ.
  for (int v : {width, height})
    for (int s = 0; s < 32; s += 8) mix(static_cast<std::uint8_t>((v >> s) & 0xff));
  for (auto b : rgba) mix(b);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string Texture::digest() const {
  return pixelDigest(width(), height(),
                     hasStorage() ? pixels_ : std::vector<std::uint8_t>(byteSize(), 0));
}

}  // namespace fxkit
