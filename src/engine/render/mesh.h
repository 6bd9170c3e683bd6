#pragma once
// Triangle meshes with sub-meshes and bounding boxes. Positions are in canvas coordinates:
// the bound render target spans -1 to 1 on x and y (y grows with the pixel row), so a box's
// size in pixels is its extent times half the target's size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/linalg.h"

namespace fxkit {

// Axis-aligned box in canvas coordinates.
struct Box {
  Vec3 min;
  Vec3 max;
  friend bool operator==(const Box&, const Box&) = default;
};
// The smallest box holding both.
Box unite(const Box& a, const Box& b);

struct SubMesh {
  std::vector<std::uint32_t> indices;  // three per triangle, into the mesh's vertices
  Box bounds;
};

class Mesh {
 public:
  explicit Mesh(std::string name = "") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;  // one per position

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Null when out of range.
  const SubMesh* subMesh(int index) const;
  const Box& bounds() const { return bounds_; }

  // Appends a sub-mesh over vertices already added; its box is that of the vertices it
  // uses, and the mesh's box grows to hold it.
  void addSubMesh(std::vector<std::uint32_t> indices);
  void clear();

 private:
  std::string name_;
  std::vector<SubMesh> subMeshes_;
  Box bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace fxkit
