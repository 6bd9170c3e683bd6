#pragma once
// The CPU reference driver: the rasteriser (raster.h) over each texture's RGBA8 storage, with
// the C++ shaders that programs carry. A draw touches only the pixels whose centres its
// triangles cover; storage is allocated on a texture's first draw, clear to a colour or upload.
#include <memory>
#include <unordered_map>

#include "engine/render/driver.h"
#include "engine/render/shader_registry.h"

namespace fxkit {

class CpuDriver : public Driver {
 public:
  FXKIT_DRIVER_OPERATIONS(FXKIT_DRIVER_OVERRIDE)

 private:
  // The CPU shader of every program made, by handle.
  std::unordered_map<ProgramHandle, std::shared_ptr<const CpuShader>> programs_;
  Texture* target_ = nullptr;
};

}  // namespace fxkit
