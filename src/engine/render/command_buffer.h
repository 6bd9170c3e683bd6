#pragma once
// Command buffers: recorded render commands that a controller submits to the scene, which
// runs them later, in submission order, through its backend.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/linalg.h"
#include "core/value.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/property_block.h"
#include "engine/render/texture.h"

namespace fxkit {

namespace cmd {
struct SetTarget {
  TexturePtr target;
};
struct Clear {
  Color color;
};
struct Copy {
  TexturePtr from, to;
};
struct DrawMesh {
  std::shared_ptr<const Mesh> mesh;
  Mat4 model = Mat4::identity();
  Material* material = nullptr;  // owned by the scene
  int subMesh = 0;
  int pass = 0;
  std::optional<PropertyBlock> block;  // copied when recorded, as engines do
};
struct SetGlobalTexture {
  std::string name;
  TexturePtr texture;
};
}  // namespace cmd

using Command = std::variant<cmd::SetTarget, cmd::Clear, cmd::Copy, cmd::DrawMesh, cmd::SetGlobalTexture>;
using CommandList = std::vector<Command>;

class CommandBuffer {
 public:
  explicit CommandBuffer(std::string name = "") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const CommandList& commands() const { return commands_; }

  void setRenderTarget(TexturePtr target);
  void clearRenderTarget(const Color& color);
  void copyTexture(TexturePtr from, TexturePtr to);
  // A draw without a mesh or a material is not recorded.
  void drawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& model, Material* material, int subMesh,
                int pass, const PropertyBlock* block = nullptr);
  void setGlobalTexture(std::string name, TexturePtr texture);
  // Drops all recorded commands.
  void clear() { commands_.clear(); }

 private:
  std::string name_;
  CommandList commands_;
};

// The commands as the trace prints them: one object per command.
Value describeCommands(const CommandList& commands);

}  // namespace fxkit
