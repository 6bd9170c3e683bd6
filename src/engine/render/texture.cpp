#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

namespace fxkit {

namespace {
std::atomic<TextureHandle> nextHandle{1};

// Released pixel storage, kept for the next texture of the same size: a stroke's textures
// come and go with every stroke, and the fresh pages of a large allocation cost more than
// writing over ones already mapped. Bounded; the oldest go first.
class StoragePool {
 public:
  std::vector<std::uint8_t> take(std::size_t n) {
    std::lock_guard lock(mutex_);
    for (auto it = free_.rbegin(); it != free_.rend(); ++it)
      if (it->size() == n) {
        std::vector<std::uint8_t> v = std::move(*it);
        free_.erase(std::next(it).base());
        bytes_ -= n;
        return v;
      }
    return {};
  }
  void give(std::vector<std::uint8_t>&& v) {
    if (v.empty() || v.size() > kMaxBytes) return;
    std::lock_guard lock(mutex_);
    while (bytes_ + v.size() > kMaxBytes) {
      bytes_ -= free_.front().size();
      free_.erase(free_.begin());
    }
    bytes_ += v.size();
    free_.push_back(std::move(v));
  }

 private:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> free_;
  std::size_t bytes_ = 0;
};

// Never destroyed: textures may be released while statics are torn down.
StoragePool& pool() {
  static StoragePool* p = new StoragePool;
  return *p;
}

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

Texture::~Texture() {
  release();
}

void Texture::release() {
  pool().give(std::move(pixels_));
  std::vector<std::uint8_t>().swap(pixels_);
}

void Texture::resize(int width, int height) {
  desc_.width = std::max(0, width);
  desc_.height = std::max(0, height);
  release();
}

std::vector<std::uint8_t>& Texture::pixels() {
  if (pixels_.empty()) {
    pixels_ = pool().take(byteSize());
    if (pixels_.empty())
      pixels_.assign(byteSize(), 0);
    else
      std::memset(pixels_.data(), 0, pixels_.size());
  }
  return pixels_;
}

void Texture::assign(const std::uint8_t* rgba) {
  const std::size_t n = byteSize();
  if (n == 0) return;
  if (pixels_.empty()) pixels_ = pool().take(n);
  if (pixels_.empty())
    pixels_.assign(rgba, rgba + n);
  else
    std::memcpy(pixels_.data(), rgba, n);
}

const std::uint8_t* Texture::pixel(int x, int y) const {
  static constexpr std::uint8_t kNone[4] = {0, 0, 0, 0};
  return pixels_.empty() ? kNone : &pixels_[index(x, y)];
}

void Texture::fill(const Color& c) {
  const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  const std::size_t n = byteSize();
  if ((px[0] | px[1] | px[2] | px[3]) == 0) {
    // Without storage the texture already reads transparent; with it, the storage is kept for
    // the draws that follow (a camera clears every frame).
    if (!pixels_.empty()) std::memset(pixels_.data(), 0, pixels_.size());
    return;
  }
  if (n == 0) return;
  if (pixels_.empty()) pixels_ = pool().take(n);
  if (pixels_.empty()) pixels_.resize(n);
  std::uint8_t* d = pixels_.data();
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

std::string pixelDigest(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // FNV-1a, 64 bit, over the size and the bytes: cheap and stable across machines.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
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
