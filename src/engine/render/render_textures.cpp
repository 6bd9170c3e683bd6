/*
 * Keeps a table of render textures by name, each with the scale at which it follows the input
 * size, or none when its size is fixed. Creation runs through make, which checks the byte limit,
 * and later size changes here run through sizeTo, which resizes through the texture set and emits
 * the trace record. The input size starts at 0 × 0, so textures that follow it stay empty until
 * inputResized gives a real one.
 */
#include "engine/render/render_textures.h"

#include <algorithm>
#include <cmath>

namespace fxkit {

namespace {
bool usableScale(Vec2 s) {
  return std::isfinite(s.x) && std::isfinite(s.y) && s.x >= 0 && s.y >= 0;
}

std::size_t rgbaBytes(int width, int height) {
  return static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4;
}
}  // namespace

// Rounds half away from zero: a side of 1921 at scale 0.5 gives 960.5, so 961. The clamp precedes
// the cast because converting a double outside int's range is undefined.
int RenderTextures::scaled(int side, double scale) const {
  const double v = std::round(side * scale);
  return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(kMaxImageSide)));
}

std::size_t RenderTextures::bytesOf(int width, int height, RenderTextureKind kind) const {
  const bool screen = kind == RenderTextureKind::Screen;
  return rgbaBytes(screen ? inputWidth_ : width, screen ? inputHeight_ : height);
}

TexturePtr RenderTextures::create(TextureDesc desc) {
  return make(std::move(desc), std::nullopt);
}

TexturePtr RenderTextures::replace(TextureDesc desc) {
  return make(std::move(desc), std::nullopt, true);
}

TexturePtr RenderTextures::createRelative(TextureDesc desc, Vec2 scale) {
  // An unusable scale becomes the full input size here, while setRelativeSize leaves the texture
  // as it was.
  if (!usableScale(scale)) scale = {1, 1};
  desc.width = scaled(inputWidth_, scale.x);
  desc.height = scaled(inputHeight_, scale.y);
  return make(std::move(desc), scale);
}

TexturePtr RenderTextures::make(TextureDesc desc, std::optional<Vec2> scale, bool replacing) {
  auto old = entries_.find(desc.name);
  if (old != entries_.end() && !replacing) {
    // Two holders of one name would each draw into a texture the other cannot find.
    if (Logger* log = hub_.logger())
      log->error("engine", "render texture \"" + desc.name +
                               "\" exists: a second one of that name is not made");
    return nullptr;
  }
  // The old texture counts until the new one is made: the limit holds throughout.
  if (!fits(desc.width, desc.height, desc.kind)) return nullptr;
  // emplace leaves an existing key alone, so the old entry must go first. Only the table's
  // reference is dropped; other holders keep the old texture alive.
  if (old != entries_.end()) entries_.erase(old);
  desc.renderTarget = true;
  if (desc.kind == RenderTextureKind::Screen) {
    scale = Vec2{1, 1};
    desc.width = inputWidth_;
    desc.height = inputHeight_;
  }
  TexturePtr t = textures_.create(std::move(desc));
  entries_.emplace(t->name(), Entry{t, scale});
  // The texture already has this size, so only always = true gets its creation reported. It must
  // be in the table by now, as sizeTo reads the scale there to name the kind.
  sizeTo(*t, t->width(), t->height(), true);
  return t;
}

TexturePtr RenderTextures::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.texture;
}

std::vector<std::string> RenderTextures::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

std::optional<Vec2> RenderTextures::relativeSize(const Texture& t) const {
  auto it = entries_.find(t.name());
  // After replace, an old texture still held elsewhere shares its name with the new entry, so the
  // pointer decides.
  if (it == entries_.end() || it->second.texture.get() != &t) return std::nullopt;
  return it->second.scale;
}

RenderTextures::Entry* RenderTextures::entryOf(const Texture& t) {
  auto it = entries_.find(t.name());
  return it != entries_.end() && it->second.texture.get() == &t ? &it->second : nullptr;
}

void RenderTextures::resize(Texture& t, int width, int height) {
  // Dropped before sizeTo so that the record no longer says relative, and later input changes pass
  // this texture by.
  if (Entry* e = entryOf(t)) e->scale.reset();
  sizeTo(t, width, height, true);
}

void RenderTextures::setRelativeSize(Texture& t, Vec2 scale) {
  if (!usableScale(scale)) return;
  if (Entry* e = entryOf(t)) e->scale = scale;
  sizeTo(t, scaled(inputWidth_, scale.x), scaled(inputHeight_, scale.y), false);
}

void RenderTextures::inputResized(int width, int height) {
  inputWidth_ = width;
  inputHeight_ = height;
  for (auto& [name, e] : entries_)
    if (e.scale) sizeTo(*e.texture, scaled(width, e.scale->x), scaled(height, e.scale->y), false);
}

std::size_t RenderTextures::bytesAt(int width, int height, std::size_t more) const {
  // Each term is at most 16384 × 16384 × 4 bytes; a sum past 2^62 is as refused as any.
  auto add = [](std::size_t a, std::size_t b) { return std::min(a + b, std::size_t{1} << 62); };
  // With a 1920 × 1080 input and one texture at half scale, 8294400 for the output plus 960 × 540
  // × 4 = 2073600 gives 10368000 bytes.
  std::size_t n = add(add(rgbaBytes(width, height), outside_), more);
  for (const auto& [name, e] : entries_)
    n = add(n, e.scale ? rgbaBytes(scaled(width, e.scale->x), scaled(height, e.scale->y))
                       : e.texture->byteSize());
  return n;
}

std::string RenderTextures::limitText(std::size_t asked) {
  return "render textures of at most " + std::to_string(kMaxBytes >> 20) +
         " MiB in all (camera targets, chain slots, canvas layer and output at the input size; " +
         std::to_string(asked >> 20) + " MiB asked)";
}

void RenderTextures::sizeTo(Texture& t, int width, int height, bool always) {
  if (!always && t.width() == width && t.height() == height) return;
  // Resizing clears the content, so an unchanged size must not reach the texture set.
  if (t.width() != width || t.height() != height) textures_.resize(t, width, height);
  if (!hub_.wants(TraceOp::RenderTexture)) return;
  TraceRecord r{"renderTexture", {}};
  r.add("texture", t.name()).add("width", t.width()).add("height", t.height());
  // A texture that follows the input image says so, whatever kind it was made as.
  const Entry* e = entryOf(t);
  const bool follows = t.desc().kind != RenderTextureKind::Screen && e && e->scale;
  r.add("kind", follows ? "relative" : renderTextureKindName(t.desc().kind));
  hub_.emit(r);
}

}  // namespace fxkit
