#pragma once
// What the text family reads from packages: the "text" and "animator" component types and
// the "stickers" section (the modules whose sticker descriptions the sticker runtime loads).
#include "engine/services/sticker_runtime.h"
#include "foundation/family.h"

namespace fxkit {

void addTextComponents(Catalog& catalog);
void addStickerSection(Catalog& catalog);

// The sticker descriptions a package's "stickers" section loaded, by module path.
struct LoadedStickers {
  std::vector<std::pair<std::string, StickerDescription>> descriptions;
  const StickerDescription* find(std::string_view modulePath) const;
};

}  // namespace fxkit
