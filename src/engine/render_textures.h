#pragma once
// The render textures of one effect as named scene objects: created, resized and found by
// name, read back through the driver (Scene::readPixels). Screen textures follow the input image's
// size, and a texture given a relative size (a camera's, say) keeps that fraction of it when the
// input changes. Every creation and every change of size is reported as {"op": "renderTexture"},
// since an integrator must mirror it on its GPU texture of that name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/linalg.h"
#include "engine/driver.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace fxkit {

class RenderTextures {
 public:
  explicit RenderTextures(TraceHub& hub) : hub_(hub) {}
  // The driver told of every creation and change of size (the render context's).
  void setDriver(Driver* driver) { driver_ = driver; }

  // A new render texture under its name (replacing an older one of that name). A screen
  // texture is sized to the input image whatever `desc` says.
  TexturePtr create(TextureDesc desc);
  // A new render texture of `scale` times the input image's size per axis.
  TexturePtr createRelative(TextureDesc desc, Vec2 scale);
  // Null when none of that name exists.
  TexturePtr find(std::string_view name) const;

  // A fixed size from now on; the content is cleared when the size changes.
  void resize(Texture& t, int width, int height);
  // `scale` times the input image's size from now on; the content is cleared when the size
  // changes. Non-finite or negative scales are ignored.
  void setRelativeSize(Texture& t, Vec2 scale);

  // The input image changed size: screen and relative textures follow.
  void inputResized(int width, int height);

 private:
  struct Entry {
    TexturePtr texture;
    std::optional<Vec2> scale;  // relative to the input; screen textures: 1 × 1
  };
  Entry* entryOf(const Texture& t);
  TexturePtr make(TextureDesc desc, std::optional<Vec2> scale);
  void sizeTo(Texture& t, int width, int height, bool always);
  int scaled(int side, double scale) const;

  TraceHub& hub_;
  Driver* driver_ = nullptr;
  std::map<std::string, Entry, std::less<>> entries_;
  int inputWidth_ = 0;
  int inputHeight_ = 0;
};

}  // namespace fxkit
