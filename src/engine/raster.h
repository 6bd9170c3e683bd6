#pragma once
// The default backend: a CPU rasteriser over render-texture pixels. It runs the commands of
// submitted buffers with the shaders of a registry; a draw touches only the pixels whose
// centres its triangles cover.
#include <memory>

#include "engine/backend.h"
#include "engine/shader_registry.h"

namespace fxkit {

class CpuBackend : public Backend {
 public:
  explicit CpuBackend(std::shared_ptr<const ShaderRegistry> shaders);
  void execute(const CommandList& commands, const TexturePtr& defaultTarget) override;

  const TextureMap& globals() const { return globals_; }

 private:
  void draw(const cmd::DrawMesh& d, Texture& target);

  std::shared_ptr<const ShaderRegistry> shaders_;
  TextureMap globals_;
};

// A triangle's corner in the target's pixel space, with its texture coordinates.
struct RasterVertex {
  double x, y, u, v;
};
// Runs `program` for every pixel of `target` whose centre the triangle covers. A pixel on an
// edge shared by two triangles belongs to exactly one of them.
void rasterTriangle(Texture& target, const RasterVertex (&tri)[3], const FragmentProgram& program);

}  // namespace fxkit
