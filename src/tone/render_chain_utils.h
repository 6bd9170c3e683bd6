#pragma once
// The render-chain utility module (`Utils`): the texture allocator, the chain's targets and
// inputs, and the fixed material values. A render-chain controller reaches it by relative
// module inclusion and keeps the chain's state; the utilities work on that state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entity.h"
#include "engine/scene.h"
#include "foundation/host_component.h"
#include "tone/render_chain.h"

namespace fxkit {

// What a render-chain controller holds of its chain.
struct RenderChainState {
  std::optional<ChainDescription> renderChain;  // absent: no chain (nothing is rendered)
  std::vector<ChainSlot> RTCounter;             // slot 1 first
  std::vector<Entity*> entities;
  TexturePtr inputTexture;
};

inline constexpr const char* kOutputTextureAsset = "rt/outputTex.rt";
inline constexpr const char* kChainTag = "RenderTex";
inline constexpr const char* kLinkTag = "link";

class RenderChainUtils {
 public:
  // A render texture without depth, mipmaps or stencil, linearly filtered, marked shared.
  TexturePtr CreateRenderTexture(Scene& scene, std::string name, int width, int height,
                                 TextureFormat format, RenderTextureKind kind) const;
  // Allocates the chain's textures, puts the last visible pass on the output and wires
  // every visible pass's target and inputs.
  void buildRenderChain(RenderChainState& chain, HostComponent& hc) const;
  // The description's fixed values, on every pass that has a material, visible or not.
  void setMaterialProp(RenderChainState& chain, HostComponent& hc) const;
  std::vector<std::string> split(std::string_view text, char separator) const {
    return fxkit::split(text, separator);
  }

 private:
  // The texture of a new slot for `pass`, or null (logged) when its kind or size is unusable.
  TexturePtr slotTexture(Scene& scene, int slot, const ChainPass& pass) const;
};

}  // namespace fxkit
