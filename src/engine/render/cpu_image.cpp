#include "engine/render/cpu_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace fxkit {

namespace {

// Released pixel storage, kept for the next image of the same size: a stroke's textures
// come and go with every stroke, and the fresh pages of a large allocation cost more than
// writing over ones already mapped. The bound follows the images in use: kMinBytes, plus
// room for two of the largest one (a stroke's two layer-sized scratch textures, which the
// small ones must not push out), so that strokes on a large photo reuse their pages too.
// The oldest go first.
class StoragePool {
 public:
  static constexpr std::size_t kMinBytes = std::size_t{64} << 20;

  // Storage of n bytes: a kept buffer (its old content still in it) or a new, zeroed one.
  std::vector<std::uint8_t> take(std::size_t n, bool& reused) {
    reused = false;
    if (n == 0) return {};
    std::lock_guard lock(mutex_);
    ++inUse_[n];
    for (auto it = free_.rbegin(); it != free_.rend(); ++it)
      if (it->size() == n) {
        std::vector<std::uint8_t> v = std::move(*it);
        free_.erase(std::next(it).base());
        bytes_ -= n;
        reused = true;
        return v;
      }
    return std::vector<std::uint8_t>(n);
  }
  void give(std::vector<std::uint8_t>&& v) {
    if (v.empty()) return;
    std::lock_guard lock(mutex_);
    if (auto it = inUse_.find(v.size()); it != inUse_.end() && --it->second == 0) inUse_.erase(it);
    const std::size_t bound = kMinBytes + (inUse_.empty() ? 0 : 2 * inUse_.rbegin()->first);
    if (v.size() <= bound) {
      bytes_ += v.size();
      free_.push_back(std::move(v));
    }
    while (bytes_ > bound) {
      bytes_ -= free_.front().size();
      free_.erase(free_.begin());
    }
  }
  std::size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> free_;
  std::size_t bytes_ = 0;
  // How many images hold storage, by its size.
  std::map<std::size_t, std::size_t> inUse_;
};

// Never destroyed: images may be released while statics are torn down.
StoragePool& pool() {
  static StoragePool* p = new StoragePool;
  return *p;
}


}  // namespace

std::size_t CpuImage::pooledBytes() {
  return pool().bytes();
}

CpuImage::~CpuImage() {
  release();
}

CpuImage& CpuImage::operator=(CpuImage&& other) noexcept {
  if (this == &other) return *this;
  release();
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = std::move(other.pixels_);
  return *this;
}

void CpuImage::release() {
  pool().give(std::move(pixels_));
  std::vector<std::uint8_t>().swap(pixels_);
}

void CpuImage::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  release();
}

std::uint8_t* CpuImage::writable() {
  if (pixels_.empty()) {
    bool reused = false;
    pixels_ = pool().take(byteSize(), reused);
    if (reused) std::memset(pixels_.data(), 0, pixels_.size());
  }
  return pixels_.data();
}

void CpuImage::assign(const std::uint8_t* rgba) {
  const std::size_t n = byteSize();
  if (n == 0) return;
  bool reused = false;
  if (pixels_.empty()) pixels_ = pool().take(n, reused);
  std::memcpy(pixels_.data(), rgba, n);
}

void CpuImage::read(std::vector<std::uint8_t>& out) const {
  if (pixels_.empty())
    out.assign(byteSize(), 0);
  else
    out.assign(pixels_.begin(), pixels_.end());
}

void CpuImage::fill(const Color& c) {
  const std::uint8_t px[4] = {unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a)};
  const std::size_t n = byteSize();
  if ((px[0] | px[1] | px[2] | px[3]) == 0) {
    // Without storage the image already reads transparent; with it, the storage is kept for
    // the draws that follow (a camera clears every frame).
    if (!pixels_.empty()) std::memset(pixels_.data(), 0, pixels_.size());
    return;
  }
  if (n == 0) return;
  bool reused = false;
  if (pixels_.empty()) pixels_ = pool().take(n, reused);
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

}  // namespace fxkit
