#pragma once
// The CPU reference driver: the rasteriser (raster.h) over each texture's RGBA8 storage, with
// the C++ shaders of a registry. A draw touches only the pixels whose centres its triangles
// cover inside the view's rectangle; storage is allocated on a texture's first draw, clear to
// a colour or upload.
#include <memory>

#include "engine/render/driver.h"
#include "engine/render/shader_registry.h"

namespace fxkit {

class CpuDriver : public Driver {
 public:
  explicit CpuDriver(std::shared_ptr<const ShaderRegistry> shaders);
  FXKIT_DRIVER_OPERATIONS(FXKIT_DRIVER_OVERRIDE)

 private:
  bool viewIsWhole() const;
  void clearView(const Color& c);

  std::shared_ptr<const ShaderRegistry> shaders_;
  Texture* target_ = nullptr;
  ViewDesc view_;  // the open view
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
  } clip_;  // its rectangle's part inside the target
};

}  // namespace fxkit
