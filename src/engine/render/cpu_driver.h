#pragma once
// The CPU reference driver: the rasteriser (raster.h) over the RGBA8 images it keeps for every
// texture announced to it, keyed by handle, with the C++ shaders that programs carry. A draw
// touches only the pixels whose centres its triangles cover inside the view's rectangle; an
// image's storage is allocated on its first draw, fill with a colour or upload. A texture
// never announced is not drawn to and reads transparent black.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/cpu_image.h"
#include "engine/render/driver.h"
#include "engine/render/shader_registry.h"

namespace fxkit {

class CpuDriver : public Driver {
 public:
  FXKIT_DRIVER_OPERATIONS(FXKIT_DRIVER_OVERRIDE)

  // The image of a texture announced and not yet destroyed; null otherwise.
  const CpuImage* image(const Texture& texture) const;
  // The textures announced and not yet destroyed.
  std::size_t textureCount() const { return images_.size(); }

 private:
  CpuImage* imageOf(const Texture& texture);
  bool viewIsWhole() const;
  void clearView(const Color& c);

  CpuImages images_;
  // The CPU shader of every program made, by handle.
  std::unordered_map<ProgramHandle, std::shared_ptr<const CpuShader>> programs_;
  CpuImage* target_ = nullptr;
  ViewDesc view_;  // the open view
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
  } clip_;  // its rectangle's part inside the target
  std::vector<int> scaledColumns_;  // a scaled copy's source column per destination column
};

}  // namespace fxkit
