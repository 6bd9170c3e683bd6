#pragma once
// The one interface that turns render state into pixels, declared once as a list of its
// operations (FXKIT_DRIVER_OPERATIONS), in the manner of a driver API table: a driver declares
// its overrides with the same list, so an operation added here is one that every driver must
// define. Textures and programs are passed as descriptors holding their handle
// (Texture::handle(), Program::handle()); the driver keeps their pixels and what it makes of a
// program, keyed by it, and nothing reads or writes pixels around it. Every texture is
// announced to it before any other operation names it (texture_set.h). Drivers: the CPU
// reference driver (cpu_driver.h), the null driver (null_driver.h); a GPU driver is one more.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/linalg.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/program.h"
#include "engine/render/property_block.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture.h"

namespace fxkit {

// A view renders into one target: the output or a render texture, cleared first or not.
struct ViewDesc {
  Texture* target = nullptr;  // never null when a view begins
  std::optional<Color> clear;
  // The pixels of the target that the view draws into and clears: clip space -1..1 maps onto
  // them, from pixel (x, y).
  int x = 0, y = 0, width = 0, height = 0;
  // Clip space from world space (a draw's model matrix comes first).
  Mat4 projection = Mat4::identity();

  // The whole target, with the identity projection.
  static ViewDesc whole(Texture* target, std::optional<Color> clear = std::nullopt) {
    return {target, clear, 0, 0, target ? target->width() : 0, target ? target->height() : 0};
  }
};

// One sub-mesh drawn with one material pass into the current view.
struct DrawCall {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  int pass = 0;
  const PropertyBlock* block = nullptr;  // may be null
  Mat4 model = Mat4::identity();
  const TextureMap* globals = nullptr;  // the global textures bound when the draw runs
};

#define FXKIT_DRIVER_OPERATIONS(X)                                                 \
  /* A texture's descriptor is known; its storage may wait for the first write. */ \
  X(void, createTexture, (Texture & texture))                                      \
  /* The descriptor's size changed; the content is transparent black. */           \
  X(void, resizeTexture, (Texture & texture))                                      \
  X(void, destroyTexture, (Texture & texture))                                     \
  /* Whether this driver could make the program; a draw whose material's program */ \
  /* it did not make draws nothing. */                                              \
  X(bool, createProgram, (Program & program))                                      \
  X(void, destroyProgram, (Program & program))                                     \
  /* Whole-texture RGBA8 pixels, rows from the top; the sizes must match. */       \
  X(void, upload, (Texture & texture, std::span<const std::uint8_t> rgba))         \
  X(void, readPixels, (const Texture& texture, std::vector<std::uint8_t>& out))    \
  /* Every pixel of the texture set to the colour, outside any view. */            \
  X(void, fillTexture, (Texture & texture, const Color& color))                    \
  X(void, beginView, (const ViewDesc& view))                                       \
  X(void, endView, ())                                                             \
  X(void, draw, (const DrawCall& call))                                            \
  /* Whole-texture copy, scaled when the sizes differ. */                          \
  X(void, copyTexture, (const Texture& from, Texture& to))

#define FXKIT_DRIVER_DECLARE(ret, name, params) virtual ret name params = 0;
#define FXKIT_DRIVER_OVERRIDE(ret, name, params) ret name params override;

class Driver {
 public:
  virtual ~Driver() = default;
  FXKIT_DRIVER_OPERATIONS(FXKIT_DRIVER_DECLARE)

  // Where the driver's messages for the user go, one line each (a shader that does not
  // compile); a driver with none to give ignores it.
  using MessageSink = std::function<void(const std::string&)>;
  virtual void setMessageSink(MessageSink) {}
};

}  // namespace fxkit
