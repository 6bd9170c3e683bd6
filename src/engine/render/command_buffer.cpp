/*
 * Records render commands for later execution and describes them for the trace; nothing is drawn
 * here. Each recording call appends at most one command, so the list keeps call order.
 * describeCommands visits every entry with Describe, which has one overload per command type, so a
 * new type in the variant needs an overload there too. Property blocks hold the textures a draw
 * carries with it, by name.
 */
#include "engine/render/command_buffer.h"

// GCC 12 reports moved command variants as maybe uninitialised when the list grows; they
// are not (every alternative is fully initialised).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace fxkit {

void PropertyBlock::setTexture(std::string_view name, TexturePtr t) {
  // Replacing in place keeps names unique and in the order they were first set.
  for (auto& [n, tex] : textures_)
    if (n == name) {
      tex = std::move(t);
      return;
    }
  textures_.emplace_back(std::string(name), std::move(t));
}

TexturePtr PropertyBlock::texture(std::string_view name) const {
  for (const auto& [n, tex] : textures_)
    if (n == name) return tex;
  // A null result can also mean that the name was set to a null texture.
  return nullptr;
}

void CommandBuffer::setRenderTarget(TexturePtr target) { commands_.push_back(cmd::SetTarget{std::move(target)}); }

void CommandBuffer::clearRenderTarget(const Color& color) { commands_.push_back(cmd::Clear{color}); }

void CommandBuffer::copyTexture(TexturePtr from, TexturePtr to) {
  commands_.push_back(cmd::Copy{std::move(from), std::move(to)});
}

void CommandBuffer::drawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& model, Material* material,
                             int subMesh, int pass, const PropertyBlock* block) {
  // Describe and the CPU backend dereference the mesh and the material without checking, and rely
  // on this refusal.
  if (!mesh || !material) return;
  cmd::DrawMesh d;
  d.mesh = std::move(mesh);
  d.model = model;
  // Only the pointer is recorded, so the material must outlive the command, and changes made to it
  // before execution show in the draw.
  d.material = material;
  d.subMesh = subMesh;
  d.pass = pass;
  // The block is copied by value, so the caller may change or reuse its own afterwards.
  if (block) d.block = *block;
  commands_.emplace_back(std::move(d));
}

void CommandBuffer::setGlobalTexture(std::string name, TexturePtr texture) {
  commands_.push_back(cmd::SetGlobalTexture{std::move(name), std::move(texture)});
}

namespace {
// A null texture gives an empty value, so the key still appears in the description.
Value nameOf(const TexturePtr& t) { return t ? Value(t->name()) : Value(); }

struct Describe {
  Value operator()(const cmd::SetTarget& c) const {
    return ValueMap{{"cmd", "setRenderTarget"}, {"texture", nameOf(c.target)}};
  }
  Value operator()(const cmd::Clear& c) const {
    return ValueMap{{"cmd", "clear"}, {"color", ValueList{c.color.r, c.color.g, c.color.b, c.color.a}}};
  }
  Value operator()(const cmd::Copy& c) const {
    return ValueMap{{"cmd", "copy"}, {"from", nameOf(c.from)}, {"to", nameOf(c.to)}};
  }
  Value operator()(const cmd::DrawMesh& c) const {
    ValueMap m{{"cmd", "drawMesh"},    {"mesh", c.mesh->name()}, {"subMesh", c.subMesh},
               {"material", c.material->name()}, {"pass", c.pass}};
    // The matrix is listed row by row, and only when it differs from identity; a description
    // without "model" means identity.
    if (!(c.model == Mat4::identity())) {
      ValueList rows;
      for (const auto& row : c.model.m) rows.push_back(ValueList{row[0], row[1], row[2], row[3]});
      m.emplace("model", std::move(rows));
    }
    // A block without textures still prints as an empty map, which tells it apart from a draw
    // recorded with no block.
    if (c.block) {
      ValueMap block;
      for (const auto& [n, t] : c.block->textures()) block.emplace(n, nameOf(t));
      m.emplace("block", std::move(block));
    }
    return m;
  }
  Value operator()(const cmd::SetGlobalTexture& c) const {
    return ValueMap{{"cmd", "setGlobalTexture"}, {"name", c.name}, {"texture", nameOf(c.texture)}};
  }
};
}  // namespace

Value describeCommands(const CommandList& commands) {
  ValueList out;
  out.reserve(commands.size());
  for (const auto& c : commands) out.push_back(std::visit(Describe{}, c));
  return out;
}

}  // namespace fxkit
