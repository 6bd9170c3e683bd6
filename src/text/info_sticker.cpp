/*
 * Builds the descriptions of the two info stickers. The static one is only a list with one image,
 * while the animated one also carries a construct function that, given a runtime, makes an entity
 * with a transform, a sprite and an animator holding its frame and ease animations.
 */
#include "text/info_sticker.h"

namespace fxkit {

namespace {
constexpr double kFramesPerSecond = 16;
constexpr double kEaseSeconds = 0.2;
constexpr double kEaseSlope = 5;  // 0 to 1 (or 1 to 0) over the ease
}  // namespace

std::any staticStickerDescription(const AssetRoot&, const std::string&) {
  StickerDescription d;
  d.materials = std::make_shared<const std::vector<StickerMaterial>>(std::vector<StickerMaterial>{
      {.id = 0, .type = StickerMaterial::Type::Image, .source = "singleImage.png", .data = ""}});
  return d;
}

Sticker newAnimatedSticker(StickerRuntime& rt,
                           std::shared_ptr<const std::vector<StickerMaterial>> materials) {
  Sticker s;
  s.materials = std::move(materials);
  // Scales the sticker with the viewer's width: 1080 pixels against the authored 720 give 1.5 on
  // each axis.
  const double k = rt.viewerWidth() / kStickerAuthoredWidth;
  s.entity = rt.createEntity(rt.randomName("infoSticker"));
  auto* t = s.entity->add(std::make_unique<Transform>());
  t->apply({.scale = Vec3{k, k, k}});
  rt.addSprite(*s.entity, 0);
  Animator* a = rt.addAnimator(*s.entity);
  a->framesPerSecond = kFramesPerSecond;
  a->createFrameAnimation("frame", rt.atlasFrames(0)).loop = true;
  // Slope times duration covers the whole range: 0 + 5 * 0.2 = 1 for the ease in, 1 - 5 * 0.2 = 0
  // for the ease out.
  a->createScaleAnimation("easeInAnimation", 0, kEaseSlope, kEaseSeconds, false, 1.0);
  a->createScaleAnimation("easeOutAnimation", 1, -kEaseSlope, kEaseSeconds, false, 1.0);
  return s;
}

std::any animatedStickerDescription(const AssetRoot&, const std::string&) {
  StickerDescription d;
  d.materials = std::make_shared<const std::vector<StickerMaterial>>(std::vector<StickerMaterial>{
      {.id = 0,
       .type = StickerMaterial::Type::AutoAtlas,
       .source = "C1287494771D411E8E4129DE07C05B2B/icon.png",
       .data = "C1287494771D411E8E4129DE07C05B2B/icon.json"}});
  // The capture holds its own share of the list, so the function still works once the description
  // is gone, and the stickers it makes share one list.
  d.construct = [materials = d.materials](StickerRuntime& rt) {
    return newAnimatedSticker(rt, materials);
  };
  return d;
}

}  // namespace fxkit
