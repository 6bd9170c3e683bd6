#pragma once
// Texture changes that integrators must mirror on their GPU textures, reported to the trace.
#include "engine/texture.h"
#include "engine/trace.h"

namespace fxkit {

// Resizes the texture (its content is cleared) and, when the trace is on, records
// {"op": "textureSize", "texture", "width", "height"}.
void resizeTexture(TraceHub& hub, Texture& texture, int width, int height);

}  // namespace fxkit
