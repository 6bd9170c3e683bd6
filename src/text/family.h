#pragma once
#include "foundation/family.h"

namespace fxkit {
// The text family: curved text, the appear animation and the info sticker descriptions, with
// the "text" and "animator" component types, the "stickers" section and their steps.
void registerTextFamily(Catalog& catalog);
}  // namespace fxkit
