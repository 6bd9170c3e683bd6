#pragma once
// The one place that turns render state into pixels. The scene hands it every submitted
// command buffer in submission order; state set by one buffer (global textures) holds for the
// next, as on a GPU.
#include "engine/command_buffer.h"

namespace fxkit {

class Backend {
 public:
  virtual ~Backend() = default;
  // `defaultTarget` is what draws land in before a buffer binds a target.
  virtual void execute(const CommandList& commands, const TexturePtr& defaultTarget) = 0;
};

}  // namespace fxkit
