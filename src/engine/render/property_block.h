#pragma once
// Material property blocks: per-draw values that take precedence over the material's own.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace fxkit {

class PropertyBlock {
 public:
  void setTexture(std::string_view name, TexturePtr t);
  // Null when the block holds no texture of that name.
  TexturePtr texture(std::string_view name) const;
  const std::vector<std::pair<std::string, TexturePtr>>& textures() const { return textures_; }
  bool empty() const { return textures_.empty(); }

 private:
  std::vector<std::pair<std::string, TexturePtr>> textures_;
};

}  // namespace fxkit
