#pragma once
// The components that turn touch input into stroke geometry. Both work in the half
// resolution (pixels per canvas unit) and read the brush configuration; the stroke controller
// gives them both at stroke start.
#include <memory>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/render/mesh.h"

namespace fxkit {

class Material;

// A value holder: the stroke size is read through its number.
struct NumberHolder {
  double number = 0;
};

struct BrushConfig {
  Material* material = nullptr;  // the brush material, owned by the scene
  double baseResolution = 0;
  NumberHolder strokeSize;
  // A running texture-coordinate index that strokes advance; it outlives each stroke.
  int texCoordIndex = 0;
  // Brush width in pixels: the base resolution times the stroke size's number.
  double width() const { return baseResolution * strokeSize.number; }
};

// Touch points (normalised image coordinates, 0 to 1) to samples in canvas coordinates. A
// point less than one pixel from the last sample adds nothing.
class BrushInputProcessor : public Component {
 public:
  BrushInputProcessor() : Component(ComponentKind::BrushInputProcessor) {}
  void setResolution(Vec2 halfResolution) { half_ = halfResolution; }
  void setConfig(const BrushConfig* config) { config_ = config; }

  // False when the point made no sample.
  bool addPoint(Vec2 point);
  // The samples since the last call.
  std::vector<Vec2> takeSamples();

 private:
  Vec2 half_;
  const BrushConfig* config_ = nullptr;
  std::optional<Vec2> last_;
  std::vector<Vec2> pending_;
};

// Samples to a mesh that gains one sub-mesh each time it is given samples. Every sample adds
// eight vertices: a quad from the previous sample (zero-sized for the first) with texture
// coordinates (0, ±1) across it, and a square cap around the sample with coordinates -1 to 1,
// so that a brush shader drawing where u² + v² ≤ 1 paints a round-ended line.
class BrushMeshGenerator : public Component {
 public:
  BrushMeshGenerator();
  void setResolution(Vec2 halfResolution) { half_ = halfResolution; }
  void setConfig(const BrushConfig* config) { config_ = config; }

  // False (and nothing added) without samples, resolution or configuration.
  bool build(const std::vector<Vec2>& samples);
  std::shared_ptr<const Mesh> mesh() const { return mesh_; }
  // Segments `start` to `end` (inclusive, clamped to those made) as sub-mesh 0 of a new mesh
  // over the same vertices; null when the range holds none.
  std::shared_ptr<const Mesh> rangeMesh(int start, int end, const char* name) const;

 private:
  Vec2 half_;
  const BrushConfig* config_ = nullptr;
  std::optional<Vec2> last_;  // in pixels
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace fxkit
