/*
 * Ties each texture's life to whichever driver is current. The driver pointer and the map of live
 * textures sit in one shared block that the texture deleters hold weakly, so a texture released
 * late reaches the current driver, or none once the set has gone.
 */
#include "engine/render/texture_set.h"

#include <algorithm>
#include <vector>

namespace fxkit {

TextureSet::TextureSet(Driver& driver) : live_(std::make_shared<Live>()) {
  live_->driver = &driver;
}

TextureSet::~TextureSet() {
  // Only the driver's side goes here; the Texture objects stay with their holders until the last
  // reference drops.
  for (auto& [handle, texture] : live_->textures) live_->driver->destroyTexture(*texture);
  live_->textures.clear();
}

TexturePtr TextureSet::create(TextureDesc desc) {
  Texture* raw = new Texture(std::move(desc));
  TexturePtr t(raw, [weak = std::weak_ptr<Live>(live_)](Texture* gone) {
    // A set already gone destroyed the texture in its driver when it went.
    if (auto live = weak.lock()) {
      live->driver->destroyTexture(*gone);
      live->textures.erase(gone->handle());
    }
    delete gone;
  });
  live_->textures.emplace(raw->handle(), raw);
  live_->driver->createTexture(*raw);
  return t;
}

void TextureSet::resize(Texture& texture, int width, int height) {
  texture.setSize(width, height);
  live_->driver->resizeTexture(texture);
}

void TextureSet::setDriver(Driver& next) {
  Driver& old = *live_->driver;
  // Otherwise the loop below would create and then destroy every texture in the same driver.
  if (&old == &next) return;
  std::vector<std::uint8_t> rgba;
  for (auto& [handle, texture] : live_->textures) {
    next.createTexture(*texture);
    old.readPixels(*texture, rgba);
    // Transparent black is what a new texture holds already.
    if (std::any_of(rgba.begin(), rgba.end(), [](std::uint8_t b) { return b != 0; }))
      next.upload(*texture, rgba);
    old.destroyTexture(*texture);
  }
  live_->driver = &next;
}

}  // namespace fxkit
