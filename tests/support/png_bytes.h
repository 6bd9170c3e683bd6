#pragma once
// PNG files made byte by byte, for what the decoder must refuse: any size a header may
// declare, any filter byte, damage after the fact.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace fxkit::test {

inline std::string bigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc);
}

// An 8-bit RGBA PNG declaring width × height whose first `rows` rows (all, by default) are
// mid grey with the filter byte `filter` (0 to 4 are valid); fewer rows make a file whose
// header promises more than its data holds.
inline std::string pngBytes(std::uint32_t width, std::uint32_t height, unsigned char filter = 0,
                            std::uint32_t rows = ~0u) {
  std::string raw;
  for (std::uint32_t y = 0; y < std::min(rows, height); ++y)
    raw += static_cast<char>(filter) + std::string(width * 4, '\x80');
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string z(size, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  z.resize(size);
  const std::string ihdr = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", z) +
         pngChunk("IEND", "");
}

}  // namespace fxkit::test
