/*
 * Applies size and pixel changes to a texture, then reports them to the trace if it wants them.
 * storeImage ties the steps together: resize when the sizes differ, expand to RGBA8, upload,
 * report.
 */
#include "engine/render/texture_trace.h"

#include <algorithm>
#include <vector>

namespace fxkit {

void resizeAndReport(TextureSet& textures, TraceHub& hub, Texture& texture, int width, int height) {
  textures.resize(texture, width, height);
  if (!hub.wants(TraceOp::TextureSize)) return;
  TraceRecord r{"textureSize", {}};
  r.add("texture", texture.name()).add("width", texture.width()).add("height", texture.height());
  hub.emit(r);
}

std::vector<std::uint8_t> rgba8Pixels(const ImageBuffer& image) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(std::max(0, image.width)) *
                                     static_cast<std::size_t>(std::max(0, image.height)) * 4,
                                 0);
  // Keeps c at 1 or more, as the pixel count below divides by it.
  const int c = std::clamp(image.channels, 1, 4);
  // An image short of pixels (built by hand, not read) leaves the rest transparent black.
  const std::size_t n = std::min(rgba.size() / 4, image.pixels.size() / c);
  std::uint8_t* out = rgba.data();
  const std::uint8_t* in = image.pixels.data();
  for (std::size_t i = 0; i < n; ++i, in += c, out += 4) {
    // Two channels (90, 128) become (90, 90, 90, 128); three (10, 20, 30) become (10, 20, 30,
    // 255).
    const bool grey = c < 3;
    out[0] = in[0];
    out[1] = grey ? in[0] : in[1];
    out[2] = grey ? in[0] : in[2];
    out[3] = c == 2 ? in[1] : c == 4 ? in[3] : 255;
  }
  return rgba;
}

void storeImage(TextureSet& textures, TraceHub& hub, Texture& texture, const ImageBuffer& image,
                std::string_view source) {
  // Comes before the upload, since resizing clears the content.
  if (texture.width() != image.width || texture.height() != image.height)
    resizeAndReport(textures, hub, texture, image.width, image.height);
  const std::vector<std::uint8_t> rgba = rgba8Pixels(image);
  textures.driver().upload(texture, rgba);
  if (!hub.wants(TraceOp::TextureCopy)) return;
  TraceRecord r{"textureCopy", {}};
  r.add("texture", texture.name()).add("source", source);
  r.add("width", texture.width()).add("height", texture.height());
  // Taken over the expanded RGBA8 pixels, so a grey image and its RGB equivalent give the same
  // digest.
  r.add("digest", pixelDigest(texture.width(), texture.height(), rgba));
  hub.emit(r);
}

}  // namespace fxkit
