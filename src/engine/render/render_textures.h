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
#include "engine/render/texture_set.h"
#include "engine/trace.h"

namespace fxkit {

class RenderTextures {
 public:
  // The pixel bytes that the render textures of one effect may ask for in all at its input
  // size: the named ones (camera targets, chain slots), the output and a canvas layer.
  static constexpr std::size_t kMaxBytes = std::size_t{2} << 30;

  // Textures are made and resized through `textures` (the render context's).
  RenderTextures(TraceHub& hub, TextureSet& textures) : hub_(hub), textures_(textures) {}

  // A new render texture under its name. A screen texture is sized to the input image
  // whatever `desc` says. Null, making nothing, when it would take the render textures past
  // kMaxBytes at the input size, or when the name is taken (logged as an error).
  TexturePtr create(TextureDesc desc);
  // A new render texture of `scale` times the input image's size per axis; null as create.
  TexturePtr createRelative(TextureDesc desc, Vec2 scale);
  // As create, but a texture of that name is replaced on purpose (a chain building its slots
  // anew): the old one leaves the table and is destroyed when its last holder lets it go.
  // Null, keeping the old one, past kMaxBytes.
  TexturePtr replace(TextureDesc desc);
  // Null when none of that name exists.
  TexturePtr find(std::string_view name) const;
  // Every name in the table, in name order.
  std::vector<std::string> names() const;
  // The scale to the input that a texture follows, or nothing for a fixed size (or a texture
  // not in this table).
  std::optional<Vec2> relativeSize(const Texture& t) const;

  // A fixed size from now on; the content is cleared when the size changes.
  void resize(Texture& t, int width, int height);
  // `scale` times the input image's size from now on; the content is cleared when the size
  // changes. Non-finite or negative scales are ignored.
  void setRelativeSize(Texture& t, Vec2 scale);

  // The input image changed size: screen and relative textures follow.
  void inputResized(int width, int height);

  // The bytes the render textures would ask for at an input of width × height: the named
  // ones at the sizes they would take, the output (the input's size) and those counted with
  // countOutside; plus `more`. Sums saturate rather than wrap.
  std::size_t bytesAt(int width, int height, std::size_t more = 0) const;
  std::size_t bytes() const { return bytesAt(inputWidth_, inputHeight_); }
  // The bytes a new texture of that size and kind would add now (a screen one: the input's).
  std::size_t bytesOf(int width, int height, RenderTextureKind kind) const;
  // Whether a new texture of that size and kind would keep them within kMaxBytes: the check
  // create makes, for callers that name the refusal themselves.
  bool fits(int width, int height, RenderTextureKind kind) const {
    return bytesAt(inputWidth_, inputHeight_, bytesOf(width, height, kind)) <= kMaxBytes;
  }
  // Render textures kept outside this table (a canvas layer) that count against kMaxBytes.
  void countOutside(std::size_t bytes) { outside_ += bytes; }
  // The refusal of a request for `asked` bytes in all, for messages.
  static std::string limitText(std::size_t asked);

 private:
  struct Entry {
    TexturePtr texture;
    std::optional<Vec2> scale;  // relative to the input; screen textures: 1 × 1
  };
  Entry* entryOf(const Texture& t);
  TexturePtr make(TextureDesc desc, std::optional<Vec2> scale, bool replacing = false);
  void sizeTo(Texture& t, int width, int height, bool always);
  int scaled(int side, double scale) const;

  TraceHub& hub_;
  TextureSet& textures_;
  std::map<std::string, Entry, std::less<>> entries_;
  int inputWidth_ = 0;
  int inputHeight_ = 0;
  std::size_t outside_ = 0;
};

}  // namespace fxkit
