#pragma once
// The live textures of one render context. Every texture is made here and announced to the
// driver; every change of size is told to it; a texture is destroyed through it when its last
// reference goes, and all that are left when the set goes. A driver set later is told of every
// live texture, with its content carried over.
#include <cstddef>
#include <map>
#include <memory>

#include "engine/render/driver.h"
#include "engine/render/texture.h"

namespace fxkit {

class TextureSet {
 public:
  explicit TextureSet(Driver& driver);
  ~TextureSet();
  TextureSet(const TextureSet&) = delete;
  TextureSet& operator=(const TextureSet&) = delete;

  TexturePtr create(TextureDesc desc);
  // A new size; the content is transparent black afterwards, as the driver is told.
  void resize(Texture& texture, int width, int height);

  Driver& driver() const { return *live_->driver; }
  // Tells `next` of every live texture, with the content the current driver holds, and
  // destroys them in the current one; `next` is the driver from then on.
  void setDriver(Driver& next);

  std::size_t size() const { return live_->textures.size(); }

 private:
  // Shared with every texture's deleter, which may run after the set has gone.
  struct Live {
    Driver* driver = nullptr;
    std::map<TextureHandle, Texture*> textures;  // in the order made
  };
  std::shared_ptr<Live> live_;
};

}  // namespace fxkit
