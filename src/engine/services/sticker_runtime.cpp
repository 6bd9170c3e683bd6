/*
 * Builds stickers as scene entities with a sprite and plays their named animations at a given
 * time. make() records each sticker with the scale its entity had once built, and play() evaluates
 * an animation, traces the value and, for the scale kind, applies it on top of that recorded
 * scale. Textures are kept by id for the sprites. Names of default stickers draw on the scene's
 * random source, so they repeat with the seed.
 */
#include "engine/services/sticker_runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/services/random_source.h"

namespace fxkit {

// For the frame kind `t` counts frames: with 4 frames, 5.7 floors to 5, which gives 1 when looping
// and the last index, 3, when not. For the scale kind it is a point on a line that stops at the
// duration: intercept 1, slope 0.5 and duration 2 give 2 at `t` = 3.
double StickerAnimation::valueAt(double t) const {
  if (kind == Kind::Frame) {
    const int n = std::max(frames, 1);
    // Frames are counted by the animator's clock: the caller passes the frame time.
    const double f = std::floor(std::max(t, 0.0));
    // Catches NaN and infinity, for which fmod would give NaN.
    if (!std::isfinite(f)) return 0;
    const double index = loop ? std::fmod(f, n) : std::min(f, static_cast<double>(n - 1));
    return index;
  }
  // A negative duration counts as 0, since std::clamp needs its upper bound no lower than its
  // lower one.
  const double clamped = std::clamp(t, 0.0, std::max(duration, 0.0));
  return intercept + slope * clamped;
}

StickerAnimation& Animator::createFrameAnimation(std::string name, int frames) {
  StickerAnimation a;
  a.name = std::move(name);
  a.kind = StickerAnimation::Kind::Frame;
  a.frames = std::max(frames, 1);
  animations_.push_back(std::move(a));
  return animations_.back();
}

StickerAnimation& Animator::createScaleAnimation(std::string name, double intercept, double slope,
                                                 double duration, bool reversed, double speed) {
  StickerAnimation a;
  a.name = std::move(name);
  a.kind = StickerAnimation::Kind::Scale;
  a.intercept = intercept;
  a.slope = slope;
  a.duration = duration;
  a.reversed = reversed;
  a.speed = speed;
  animations_.push_back(std::move(a));
  return animations_.back();
}

const StickerAnimation* Animator::find(std::string_view name) const {
  for (const auto& a : animations_)
    if (a.name == name) return &a;
  return nullptr;
}

void StickerRuntime::addTexture(int id, TexturePtr texture, int frames) {
  // An id already present is overwritten in place, so the lookups below find one entry per id.
  for (auto& t : textures_)
    if (t.id == id) {
      t = {id, std::move(texture), std::max(frames, 1)};
      return;
    }
  textures_.push_back({id, std::move(texture), std::max(frames, 1)});
}

TexturePtr StickerRuntime::texture(int id) const {
  for (const auto& t : textures_)
    if (t.id == id) return t.texture;
  return nullptr;
}

int StickerRuntime::atlasFrames(int id) const {
  for (const auto& t : textures_)
    if (t.id == id) return t.frames;
  return 1;
}

std::string StickerRuntime::randomName(std::string_view prefix) {
  // Takes one draw from the source that the rest of the scene shares, so making a sticker shifts
  // the numbers drawn after it.
  const double r = randomSource(scene_).uniform();
  char buf[64];
  // to_chars writes the shortest text that reads back as the same number, whatever the locale: 0.5
  // gives the prefix followed by "0.5".
  auto res = std::to_chars(buf, buf + sizeof buf, r);
  return std::string(prefix) + std::string(buf, res.ptr);
}

Entity* StickerRuntime::createEntity(std::string name) {
  Entity* e = scene_.createEntity(std::move(name));
  scene_.reportCreated(*e, "infoSticker");
  return e;
}

SpriteRenderer* StickerRuntime::addSprite(Entity& e, int textureId) {
  auto* sprite = e.add(std::make_unique<SpriteRenderer>());
  // The package's "sticker" material when it has one (its shader sources load with the
  // package), else one of the sprite's own.
  Material* m = scene_.render().findMaterial(kStickerMaterial);
  if (!m) m = scene_.render().createMaterial(e.name() + "/sprite", kStickerMaterial);
  scene_.attach(sprite, m);
  // An unknown id leaves the material's texture as it is.
  if (TexturePtr t = texture(textureId)) m->setTexture("_MainTex", t);
  return sprite;
}

Animator* StickerRuntime::addAnimator(Entity& e) { return e.add(std::make_unique<Animator>()); }

Sticker StickerRuntime::make(const StickerDescription& d) {
  Sticker s;
  if (d.construct) {
    s = d.construct(*this);
  } else {
    s.materials = d.materials;
    s.entity = createEntity(randomName("infoSticker"));
    // A sticker with no construct function shows the texture registered under id 0, if there is
    // one.
    addSprite(*s.entity, 0);
  }
  // Read after construction, so a scale set by the construct function becomes the base that play()
  // multiplies.
  Vec3 base{1, 1, 1};
  if (s.entity)
    if (auto* t = s.entity->get<Transform>()) base = t->scale;
  stickers_.push_back(s);
  // Runs parallel to stickers_: play() uses the same index in both, so they must grow together.
  baseScales_.push_back(base);
  return s;
}

// Returns false, with nothing traced or changed, when the entity, its animator or the named
// animation is missing or `t` is not finite.
bool StickerRuntime::play(const Sticker& s, std::string_view name, double t) {
  if (!s.entity) return false;
  auto* animator = s.entity->get<Animator>();
  const StickerAnimation* a = animator ? animator->find(name) : nullptr;
  if (!a || !std::isfinite(t)) return false;
  const bool frame = a->kind == StickerAnimation::Kind::Frame;
  // The frame kind needs the time turned into frames: 0.5 at 24 frames per second is 12, which is
  // index 4 of a looping 8.
  const double v = a->valueAt(frame ? t * animator->framesPerSecond : t);
  TraceHub& hub = scene_.trace();
  if (hub.wants(TraceOp::Animation)) {
    TraceRecord r{"animation", {}};
    r.add("entity", s.entity->name()).add("animation", a->name);
    r.add("kind", frame ? "frame" : "scale").add("time", t).add("value", v);
    hub.emit(r);
  }
  // A frame animation changes nothing on the entity here; its index goes to the trace.
  if (!frame) {
    Vec3 base{1, 1, 1};
    for (std::size_t i = 0; i < stickers_.size(); ++i)
      if (stickers_[i].entity == s.entity) base = baseScales_[i];
    Transform* tr = s.entity->get<Transform>();
    if (!tr) tr = s.entity->add(std::make_unique<Transform>());
    // Scales from the recorded base rather than the current scale, so repeated plays do not build
    // up: base 2 and value 1.5 give 3 each time.
    tr->apply({.scale = Vec3{base.x * v, base.y * v, base.z * v}});
  }
  return true;
}

StickerRuntime& stickerRuntime(Scene& scene) {
  if (auto* r = scene.service<StickerRuntime>()) return *r;
  return scene.addService(std::make_unique<StickerRuntime>(scene));
}

}  // namespace fxkit
