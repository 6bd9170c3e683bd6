#pragma once
// The OpenGL ES 3.0 driver: an EGL context with no window (Mesa's surfaceless platform where
// the EGL library offers it, else the device platform, else the default display with a 1 × 1
// pbuffer), textures as GL textures keyed by handle (RGBA8, nearest, clamped to the edge, each
// with a framebuffer), views as framebuffer binds, and programs compiled from the package's
// GLSL ES sources, one variant per set of shader macros and pass. A source that does not
// compile or link is reported through the message sink, with its path and the compiler's first
// line, once; its material then draws nothing. Every GlesDriver has its own context and makes
// it current before it works, so several may live at once on one thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/render/driver.h"

namespace fxkit {

class GlesDriver : public Driver {
 public:
  // Throws GlesUnavailable when no EGL display or OpenGL ES 3 context can be had.
  GlesDriver();
  ~GlesDriver() override;
  GlesDriver(const GlesDriver&) = delete;
  GlesDriver& operator=(const GlesDriver&) = delete;

  FXKIT_DRIVER_OPERATIONS(FXKIT_DRIVER_OVERRIDE)

  // Why no GlesDriver can be made here, or nothing when one can (opened once, then cached).
  static std::optional<std::string> unavailable();

  // Compile and link errors, one line each (the render context passes them on).
  void setMessageSink(MessageSink sink) override { sink_ = std::move(sink); }

  // The GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string renderer() const;
  // The GL_VERSION string, e.g. "OpenGL ES 3.2 Mesa 22.3.6".
  std::string version() const;
  // Returns once the GPU has carried out every operation sent so far (glFinish): what a
  // measurement of the drawing alone waits for, without reading pixels back.
  void finish();
  // The textures announced and not yet destroyed.
  std::size_t textureCount() const { return textures_.size(); }

  struct Context;
  struct GlTexture;
  struct Variant;

 private:
  void makeCurrent() const;
  GlTexture* find(const Texture& t);
  void allocate(GlTexture& g, int width, int height);
  void bindFramebuffer(GlTexture& g);
  const Variant* variant(const Program& program, const Material& material, int pass);
  unsigned samplerTexture(const DrawCall& d, const std::string& name);
  void report(const std::string& message);

  std::unique_ptr<Context> context_;
  std::unordered_map<TextureHandle, std::unique_ptr<GlTexture>> textures_;
  std::unordered_map<ProgramHandle, const Program*> programs_;
  std::map<std::string, std::unique_ptr<Variant>> variants_;  // by program, macros and pass
  GlTexture* target_ = nullptr;
  MessageSink sink_;
};

struct GlesUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace fxkit
