#pragma once
// The null driver: draws nothing and allocates no pixels, for trace-only runs and benchmarks.
// Read back, every texture is transparent black. Every program counts as made: there is
// nothing it could fail to build, and a trace-only run goes the way a driver that makes every
// program goes.
#include "engine/render/driver.h"

namespace fxkit {

class NullDriver : public Driver {
 public:
  void createTexture(Texture&) override {}
  void resizeTexture(Texture&) override {}
  void destroyTexture(Texture&) override {}
  bool createProgram(Program&) override { return true; }
  void destroyProgram(Program&) override {}
  void upload(Texture&, std::span<const std::uint8_t>) override {}
  void readPixels(const Texture& t, std::vector<std::uint8_t>& out) override {
    out.assign(t.byteSize(), 0);
  }
  void fillTexture(Texture&, const Color&) override {}
  void beginView(const ViewDesc&) override {}
  void endView() override {}
  void draw(const DrawCall&) override {}
  void copyTexture(const Texture&, Texture&) override {}
};

}  // namespace fxkit
