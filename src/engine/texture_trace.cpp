/*
 * Resizes first, then records the size the texture reports, so a negative request is traced as 0.
 */
#include "engine/texture_trace.h"

namespace fxkit {

void resizeTexture(TraceHub& hub, Texture& texture, int width, int height) {
  texture.resize(width, height);
  if (!hub.active()) return;
  TraceRecord r{"textureSize", {}};
  r.add("texture", texture.name()).add("width", texture.width()).add("height", texture.height());
  hub.emit(r);
}

}  // namespace fxkit
