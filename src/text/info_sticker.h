#pragma once
// The two info sticker descriptions (`InfoSticker`): a static watermark of one image, and an
// animated one built from a sprite atlas by its constructor. Each is a module's object.
#include <any>
#include <string>

#include "engine/assets/assets.h"
#include "engine/services/sticker_runtime.h"

namespace fxkit {

// The pixel width stickers are authored for.
inline constexpr double kStickerAuthoredWidth = 720;

std::any staticStickerDescription(const AssetRoot&, const std::string& modulePath);
std::any animatedStickerDescription(const AssetRoot&, const std::string& modulePath);

// The animated sticker's constructor, on its own for tests.
Sticker newAnimatedSticker(StickerRuntime& rt,
                           std::shared_ptr<const std::vector<StickerMaterial>> materials);

}  // namespace fxkit
