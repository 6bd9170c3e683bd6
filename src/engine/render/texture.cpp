/*
 * Keeps texture descriptors, not pixels: each gets its handle from a process-wide atomic counter,
 * and its sides are clamped to zero or more both at construction and on a resize. The digest works
 * on a buffer the caller passes in.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace fxkit {

namespace {
std::atomic<TextureHandle> nextHandle{1};
}  // namespace

const char* renderTextureKindName(RenderTextureKind k) {
  return k == RenderTextureKind::Screen ? "screen" : "offscreen";
}

Texture::Texture(TextureDesc desc) : desc_(std::move(desc)), handle_(nextHandle++) {
  setSize(desc_.width, desc_.height);
}

void Texture::setSize(int width, int height) {
  desc_.width = std::max(0, width);
  desc_.height = std::max(0, height);
}

std::string pixelDigest(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // FNV-1a, 64 bit, over the size and the bytes: cheap and stable across machines.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  // Each side goes in as four bytes, low byte first.
  for (int v : {width, height})
    for (int s = 0; s < 32; s += 8) mix(static_cast<std::uint8_t>((v >> s) & 0xff));
  for (auto b : rgba) mix(b);
  // Sixteen hex digits and the terminating null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace fxkit
