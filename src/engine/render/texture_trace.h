#pragma once
// Texture changes that integrators must mirror on their GPU textures, reported to the trace.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/render/texture_set.h"
#include "engine/trace.h"

namespace fxkit {

// Resizes the texture (its content is cleared), tells the driver and, when the trace is on,
// records {"op": "textureSize", "texture", "width", "height"}.
void resizeAndReport(TextureSet& textures, TraceHub& hub, Texture& texture, int width, int height);

// The image as width × height RGBA8 pixels: images of 1 or 2 channels are grey (with alpha), 3
// channels opaque; an image short of pixels leaves the rest transparent black.
std::vector<std::uint8_t> rgba8Pixels(const ImageBuffer& image);

// Uploads an image (as rgba8Pixels) to the texture through the set's driver, the texture first
// sized to the image when their sizes differ (as resizeAndReport). When the trace is on, records
// {"op": "textureCopy", "texture", "source", "width", "height", "digest"}; `source` names where
// the image came from.
void storeImage(TextureSet& textures, TraceHub& hub, Texture& texture, const ImageBuffer& image,
                std::string_view source);

}  // namespace fxkit
