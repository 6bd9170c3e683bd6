#pragma once
// The CPU driver's pixels of one texture: RGBA8 rows from the top, allocated on the first write
// (a draw, a fill with a colour, an upload). Until then, and after a resize, the image reads
// as transparent black and costs no pixel memory. Released storage goes to a pool for the next
// image of the same size, bounded by the images in use (64 MB plus room for two of the largest).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/linalg.h"

namespace fxkit {

class CpuImage {
 public:
  CpuImage() = default;
  CpuImage(int width, int height) { resize(width, height); }
  ~CpuImage();
  CpuImage(CpuImage&&) noexcept = default;
  CpuImage& operator=(CpuImage&& other) noexcept;
  CpuImage(const CpuImage&) = delete;
  CpuImage& operator=(const CpuImage&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t byteSize() const { return static_cast<std::size_t>(width_) * height_ * 4; }

  // A new size; the storage is released and the image reads transparent black.
  void resize(int width, int height);
  // Transparent black allocates no storage (storage already there is kept, zeroed: a camera
  // clears every frame); any other colour allocates it. Written with memset-class writes.
  void fill(const Color& c);
  // The whole content from byteSize() bytes of RGBA8.
  void assign(const std::uint8_t* rgba);

  // Writing access allocates the storage.
  std::uint8_t* writable(int x, int y) { return writable() + index(x, y); }
  std::uint8_t* writable();
  // Null without storage.
  const std::uint8_t* data() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  bool hasStorage() const { return !pixels_.empty(); }
  // The content, transparent black without storage.
  void read(std::vector<std::uint8_t>& out) const;

  // The bytes of released storage kept for the next images.
  static std::size_t pooledBytes();

 private:
  std::size_t index(int x, int y) const { return (static_cast<std::size_t>(y) * width_ + x) * 4; }
  void release();

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// The images of a driver, by texture handle.
using CpuImages = std::unordered_map<std::uint64_t, CpuImage>;

}  // namespace fxkit
