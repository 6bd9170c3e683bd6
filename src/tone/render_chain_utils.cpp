/*
 * Turns a chain description into textures and material settings. buildRenderChain puts the
 * package's output texture in slot 1, has the allocator give slots to the passes, then sets each
 * visible pass's target and inputs; setMaterialProp writes the fixed values. The steps share
 * RenderChainState: slot s is RTCounter[s - 1], and a renderTextureIndex of 0 means the pass has
 * no slot. Targets and inputs are read from those slots, so they can only be set after allocation.
 * A problem with one texture is logged and the rest of the chain is still built.
 */
#include "tone/render_chain_utils.h"

#include <string>

#include "engine/assets/image_store.h"

namespace fxkit {

namespace {

const std::string kSeparator(76, '-');

// Slots count from 1 and names from 0: slot 2 is "__tmp_rt_1".
std::string slotName(int slot) {
  return "__tmp_rt_" + std::to_string(slot - 1);
}

// The log lines name a slot with a space before its number, unlike the texture itself.
std::string slotLogName(int slot) { return "__tmp_rt_ " + std::to_string(slot - 1); }

std::string sizeText(int width, int height) {
  return std::to_string(width) + " * " + std::to_string(height);
}

// The match is exact, including case; slotTexture turns an empty result into a logged refusal.
std::optional<RenderTextureKind> kindOf(std::string_view type) {
  if (type == kOffscreenTexture) return RenderTextureKind::Offscreen;
  if (type == kScreenTexture) return RenderTextureKind::Screen;
  return std::nullopt;
}

// A "Tex" value: a PNG of the package, inside its root. `place` is the value's in the
// description.
TexturePtr loadTexture(Scene& scene, const std::string& path, const std::string& place) {
  // On failure the reason is logged with the place and null comes back, so the caller can leave
  // the material's texture as it was.
  std::string error;
  TexturePtr t = loadPngAsset(scene.images(), scene.assets(), scene.render().textures(), path, &error);
  if (!t) scene.fault(LogLevel::Error, kChainTag, place + ": " + error);
  return t;
}

}  // namespace

TexturePtr RenderChainUtils::CreateRenderTexture(Scene& scene, std::string name, int width,
                                                 int height, TextureFormat format,
                                                 RenderTextureKind kind) const {
  return scene.render().renderTextures().create({.name = std::move(name),
                                        .width = width,
                                        .height = height,
                                        .format = format,
                                        .renderTarget = true,
                                        .kind = kind});
}

namespace {

// Step 8: slot 1 renders to the screen, every other slot into its texture.
void setTargets(const RenderChainState& chain, Logger& log, ChainSize input) {
  for (const ChainPass& p : chain.renderChain->link) {
    if (!p.visible || !p.renderTextureIndex) continue;
    // The output texture in slot 1 is there for passes that read the output. The pass that writes
    // to slot 1 gets a null target instead.
    const bool screen = p.renderTextureIndex == 1;
    if (p.material)
      p.material->setPassTarget(
          0, screen ? nullptr : chain.RTCounter[p.renderTextureIndex - 1].texture);
    const ChainSize s = p.outputSize.value_or(ChainSize{});
    // The screen pass is logged with the input image's size, the others with their own outputSize.
    log.info(kChainTag, screen ? p.entityName + ": output_rt " + sizeText(input.width, input.height)
                               : p.entityName + ": " + slotLogName(p.renderTextureIndex) + " " +
                                     sizeText(s.width, s.height));
  }
}

// Step 9: "INPUT0" is the chain's input; a pass's name is its slot's texture.
void wireInputs(const RenderChainState& chain, const VisiblePasses& visible) {
  const std::vector<ChainPass>& link = chain.renderChain->link;
  for (std::size_t i = 0; i < link.size(); ++i) {
    const ChainPass& p = link[i];
    if (!p.visible || !p.material) continue;
    for (const ChainInput& in : p.input) {
      // An input without a source leaves that texture of the material untouched.
      if (!in.source) continue;
      if (*in.source == kChainInput) {
        // The chain's inputTexture has to be set before buildRenderChain runs; without it the
        // material keeps the texture it had.
        if (chain.inputTexture) p.material->setTexture(in.name, chain.inputTexture);
        continue;
      }
      // Every earlier pass of that name would overwrite the one before it: the nearest one
      // with a texture is the one that stays, so it alone is written.
      const auto earlier = visible.before(*in.source, static_cast<int>(i));
      // Walks from the nearest earlier pass backwards. If passes 0 and 1 are both named "blur" and
      // hold slots 2 and 3, pass 2 reading "blur" gets the texture of slot 3, or that of slot 2
      // when slot 3 has none.
      for (auto k = earlier.rbegin(); k != earlier.rend(); ++k) {
        const int s = link[*k].renderTextureIndex;
        // The test for 0 has to come first, because slot 0 would index RTCounter at -1.
        if (!s || !chain.RTCounter[s - 1].texture) continue;
        p.material->setTexture(in.name, chain.RTCounter[s - 1].texture);
        break;
      }
    }
  }
}

}  // namespace

// Goes through the conditions in an order where each relies on the ones before: the kind has to be
// known and the size present before the room for the texture can be worked out. The first
// condition that fails logs its reason and returns null, before anything is created.
TexturePtr RenderChainUtils::slotTexture(Scene& scene, int slot, const ChainPass& p) const {
  auto refuse = [&](const std::string& why) {
    scene.fault(LogLevel::Error, kChainTag,
                (p.place.empty() ? "" : p.place + ": ") + "pass \"" + p.entityName + "\" " + why +
                    "; it gets no texture");
    return nullptr;
  };
  if (p.renderTextureType.empty())
    return refuse("needs a texture of its own and has no renderTextureType (the key is missing)");
  const auto kind = kindOf(p.renderTextureType);
  if (!kind)
    return refuse("has the renderTextureType \"" + p.renderTextureType +
                  "\", neither \"RenderTexture\" nor \"ScreenRenderTexture\"");
  if (!p.outputSize)
    return refuse("is off-screen, needs a texture of its own and has no outputSize");
  const ChainSize s = *p.outputSize;
  RenderTextures& rts = scene.render().renderTextures();
  // The name is held already (another chain's slot, a camera's target): whoever holds it
  // keeps its texture.
  if (rts.find(slotName(slot)))
    return refuse("would take the render texture \"" + slotName(slot) +
                  "\", a name the package already gave");
  // Asked before creating, so that a texture past the limit is never allocated. The figure in the
  // message is the total that would result: the bytes held now plus those of this texture.
  if (!rts.fits(s.width, s.height, *kind))
    return refuse("would take a texture of " + sizeText(s.width, s.height) + ", past the " +
                  RenderTextures::limitText(rts.bytes() + rts.bytesOf(s.width, s.height, *kind)));
  scene.logger().info(kChainTag, "create " + slotLogName(slot) + " " + sizeText(s.width, s.height));
  return CreateRenderTexture(scene, slotName(slot), s.width, s.height, TextureFormat::RGBA8, *kind);
}

void RenderChainUtils::buildRenderChain(RenderChainState& chain, HostComponent& hc) const {
  if (!chain.renderChain) return;
  Scene& scene = hc.scene();
  Logger& log = scene.logger();
  std::vector<ChainPass>& link = chain.renderChain->link;
  const ChainSize input{scene.inputWidth(), scene.inputHeight()};

  // The list starts over on each build, and the output has to be pushed first, since position 0 is
  // slot 1.
  chain.RTCounter.clear();
  // The package's output texture; it follows the input image's size.
  TexturePtr output = scene.render().renderTextures().find(kOutputTextureAsset);
  // Only a warning: slot 1 is still added, with a null texture, so the numbering of the later
  // slots holds. wireInputs then skips that slot when a pass reads it.
  if (!output)
    scene.fault(LogLevel::Warning, kChainTag,
                std::string("no render texture \"") + kOutputTextureAsset +
                    "\" in the package: passes that read the output pass get no texture");
  chain.RTCounter.push_back({std::move(output), input, kSlotNeverUsed});
  const VisiblePasses visible(link);
  prepareScreenAndPassThrough(link, visible, input);

  log.info(kChainTag, kSeparator);
  // The allocator decides which pass needs a new slot, and the callback supplies its texture. It
  // captures the scene by reference, which is enough because it is used within this call.
  allocateSlots(link, visible, chain.renderChain->isUseRTShare, chain.RTCounter,
                [&](int slot, const ChainPass& p) { return slotTexture(scene, slot, p); });
  log.info(kChainTag, kSeparator);
  setTargets(chain, log, input);
  wireInputs(chain, visible);
}

// Does not depend on slots or targets, only on the passes already having their materials; a pass
// without one is skipped. Each std::get relies on the reader having stored the type that belongs
// to the kind.
void RenderChainUtils::setMaterialProp(RenderChainState& chain, HostComponent& hc) const {
  if (!chain.renderChain) return;
  using K = ChainProp::Kind;
  for (ChainPass& p : chain.renderChain->link) {
    Material* m = p.material;
    if (!m) continue;
    for (const ChainProp& prop : p.materialProp) {
      switch (prop.kind) {
        case K::Float:
          m->setFloat(prop.name, std::get<double>(prop.value));
          break;
        case K::Int:
          m->setInt(prop.name, std::get<int>(prop.value));
          break;
        case K::Tex:
          // The texture is set only if it loaded. The place in the message is built from the
          // pass's own, so a property "mask" is reported as the pass's place followed by
          // ".materialProp.Tex.mask", or just as "mask" when the pass has no place.
          if (TexturePtr t = loadTexture(hc.scene(), std::get<std::string>(prop.value),
                                         p.place.empty() ? prop.name
                                                         : p.place + ".materialProp.Tex." + prop.name))
            m->setTexture(prop.name, t);
          break;
        case K::Vec2:
          m->setVec2(prop.name, std::get<Vec2>(prop.value));
          break;
        case K::Vec3:
          m->setVec3(prop.name, std::get<Vec3>(prop.value));
          break;
        case K::Vec4:
          m->setVec4(prop.name, std::get<Vec4>(prop.value));
          break;
      }
    }
  }
}

}  // namespace fxkit
