#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fxkit {

namespace {
std::uint8_t toByte(double c) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(c) ? 0.0 : c, 0.0, 1.0) * 255));
}
}  // namespace

Texture::Texture(std::string name, int width, int height, bool renderTarget)
    : name_(std::move(name)), renderTarget_(renderTarget) {
  resize(width, height);
}

void Texture::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  solid_ = 0;
}

void Texture::fill(const Color& c) {
  const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  std::uint32_t value;
  std::memcpy(&value, px, 4);
  if (solid_ == value) return;
  solid_ = value;
  std::uint8_t* d = pixels_.data();
  const std::size_t n = pixels_.size();
  if (n == 0) return;
  if (px[0] == px[1] && px[0] == px[2] && px[0] == px[3]) {
    std::memset(d, px[0], n);
    return;
  }
  // The pattern, then the filled part copied after itself: memcpy-speed writes.
  std::memcpy(d, px, 4);
  for (std::size_t done = 4; done < n;) {
    const std::size_t chunk = std::min(done, n - done);
    std::memcpy(d + done, d, chunk);
    done += chunk;
  }
}

std::string Texture::digest() const {
  // FNV-1a, 64 bit, over the size and the bytes: cheap and stable across machines.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (int v : {width_, height_})
    for (int s = 0; s < 32; s += 8) mix(static_cast<std::uint8_t>((v >> s) & 0xff));
  for (auto b : pixels_) mix(b);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace fxkit
