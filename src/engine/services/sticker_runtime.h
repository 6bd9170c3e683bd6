#pragma once
// The engine's sticker runtime: it loads the materials of a sticker description (textures by
// id), builds stickers through the description's constructor, and gives stickers their
// entities, sprites and animators. Entity names draw their numbers from the scene's random
// source, so a scenario's seed fixes them. An animation played at a time is traced as
// {"op": "animation"}; a scale animation also sets the entity's transform.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/scene.h"

namespace fxkit {

// One animation of an animator: the frames of its atlas, or a scale along a straight line
// value = intercept + slope · t for t from 0 to its duration.
struct StickerAnimation {
  enum class Kind { Frame, Scale };
  std::string name;
  Kind kind = Kind::Frame;
  bool loop = false;
  int frames = 1;  // a frame animation's frame count
  double intercept = 0, slope = 0, duration = 0;
  // The two further values the scale factory takes; the stand-in keeps them unread.
  bool reversed = false;
  double speed = 1.0;
  // The value at time t: a frame index, or a scale.
  double valueAt(double t) const;
};

class Animator : public Component {
 public:
  Animator() : Component(ComponentKind::Animator) {}
  double framesPerSecond = 0;
  StickerAnimation& createFrameAnimation(std::string name, int frames);
  StickerAnimation& createScaleAnimation(std::string name, double intercept, double slope,
                                         double duration, bool reversed, double speed);
  const StickerAnimation* find(std::string_view name) const;
  const std::vector<StickerAnimation>& animations() const { return animations_; }

 private:
  std::vector<StickerAnimation> animations_;
};

// A material record of a sticker description.
struct StickerMaterial {
  enum class Type { Image, AutoAtlas };
  int id = 0;
  Type type = Type::Image;
  std::string source;  // the image, in the package
  std::string data;    // an atlas's description file, in the package
};

struct Sticker {
  std::shared_ptr<const std::vector<StickerMaterial>> materials;
  Entity* entity = nullptr;
};

class StickerRuntime;

// What a sticker module declares: its materials and, for animated stickers, its constructor.
struct StickerDescription {
  std::shared_ptr<const std::vector<StickerMaterial>> materials;
  std::function<Sticker(StickerRuntime&)> construct;  // none: the runtime places it itself
};

// The material, and its shader, that sticker sprites draw with.
inline constexpr const char* kStickerMaterial = "sticker";

class StickerRuntime : public Service {
 public:
  explicit StickerRuntime(Scene& scene) : scene_(scene) {}

  // The viewer's width in pixels: the input width of the scene.
  int viewerWidth() const { return scene_.inputWidth(); }

  // A texture of a description's materials, by its id, with the frame count of its atlas
  // (1 for a plain image); the loader reads the files. A later one of the same id replaces it.
  void addTexture(int id, TexturePtr texture, int frames);
  TexturePtr texture(int id) const;
  int atlasFrames(int id) const;  // 1 when the id is no atlas

  // A sticker of the description: its constructor's, or, without one, an entity of the
  // runtime's with a sprite of texture 0.
  Sticker make(const StickerDescription& d);
  const std::vector<Sticker>& stickers() const { return stickers_; }

  // Engine operations constructors use.
  Entity* createEntity(std::string name);
  // A name "infoSticker" followed by a uniform random number in [0, 1) in decimal.
  std::string randomName(std::string_view prefix);
  SpriteRenderer* addSprite(Entity& e, int textureId);
  Animator* addAnimator(Entity& e);

  // The animation `name` of the sticker's animator at time t: traced, and a scale animation
  // scales the entity by its value times the scale the sticker was given. False when the
  // sticker has no such animation.
  bool play(const Sticker& s, std::string_view name, double t);

 private:
  Scene& scene_;
  struct Loaded {
    int id;
    TexturePtr texture;
    int frames;
  };
  std::vector<Loaded> textures_;
  std::vector<Sticker> stickers_;
  std::vector<Vec3> baseScales_;  // per sticker, the transform's scale when it was made
};

// The scene's sticker runtime, attached on first use.
StickerRuntime& stickerRuntime(Scene& scene);

}  // namespace fxkit
