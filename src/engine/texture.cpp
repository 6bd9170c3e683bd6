#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fxkit {

namespace {
std::uint8_t toByte(double c) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(c) ? 0.0 : c, 0.0, 1.0) * 255));
}
}  // namespace

const char* renderTextureKindName(RenderTextureKind k) {
  return k == RenderTextureKind::Screen ? "screen" : "offscreen";
}

Texture::Texture(std::string name, int width, int height, bool renderTarget)
    : Texture(TextureDesc{std::move(name), width, height, TextureFormat::RGBA8, renderTarget}) {}

Texture::Texture(TextureDesc desc) : desc_(std::move(desc)) { resize(desc_.width, desc_.height); }

void Texture::resize(int width, int height) {
  desc_.width = std::max(0, width);
  desc_.height = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(desc_.width) * desc_.height * 4, 0);
}

void Texture::fill(const Color& c) {
  const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
}

std::string Texture::digest() const {
  // FNV-1a, 64 bit, over the size and the bytes: cheap and stable across machines.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (int v : {desc_.width, desc_.height})
    for (int s = 0; s < 32; s += 8) mix(static_cast<std::uint8_t>((v >> s) & 0xff));
  for (auto b : pixels_) mix(b);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace fxkit
