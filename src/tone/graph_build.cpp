/*
 * Turns a package's chain description into bound passes and hands them to the utility module. The
 * description is read twice: the load step uses it only to decode the PNGs it names and keeps none
 * of it, and start reads it again, flattens its groups, binds materials and builds. Start's result
 * lives in `chain_`; an empty `renderChain` there means that nothing was built, and the frame
 * update then does nothing. A static table of members tells the variants apart, and the declared
 * fields, the stored values and the frame writes all follow its order.
 */
#include "tone/graph_build.h"

#include <array>
#include <filesystem>
#include <string>

#include "engine/assets/image_store.h"
#include "foundation/description_file.h"
#include "foundation/effect_context.h"
#include "foundation/host_component.h"
#include "tone/render_chain_reader.h"

namespace fxkit {

namespace {

constexpr const char* kDescriptionFile = "renderChain.json";
constexpr const char* kUtilsModule = "Utils";
constexpr double kCurTimeMax = 3;

// Each name is both the field bound in the editor and the float parameter written to the material,
// so renaming one changes both.
constexpr std::array kContrastValues{AuthoringValue{"saturation", 1.25, 0.0, 1.5},
                                     AuthoringValue{"center", 0.435, 0, 1}};
constexpr std::array kSharpenValues{AuthoringValue{"sharpness", 0, 0.0, 1.0}};

// `filterPass` is compared with a pass's `entityName` character by character, so its spelling has
// to stay as it is. An empty one turns the per-frame writes off.
const std::array kMembers{
    GraphBuildMember{.id = "", .filterPass = "", .values = {}},
    GraphBuildMember{.id = "contrast-v1",
                     .filterPass = "FliterEntity-2FFE6ABD",
                     .values = kContrastValues},
    GraphBuildMember{.id = "sharpen", .filterPass = "sharp", .values = kSharpenValues},
};

// The description beside the builder's module.
std::string descriptionFile(const HostComponent& hc) {
  // A module "a/b/build" gives "a/b/renderChain.json"; without a script the result is just
  // "renderChain.json".
  const std::string module = hc.script() ? hc.script()->module : std::string();
  return (std::filesystem::path(module).parent_path() / kDescriptionFile).generic_string();
}

// The PNG of the package that an inputTexture names, when it names one rather than a shared
// texture ("#Name") or one of the package's render textures.
const std::string* pngName(Scene& scene, const Value& ref) {
  const TextureRef* t = ref.asTexture();
  // These tests follow the order of `resolveTexture`, so that load decodes just the names that
  // start would open as files.
  if (!t || t->name.starts_with('#') || scene.render().renderTextures().find(t->name)) return nullptr;
  return &t->name;
}

// At load, the PNG `path` decoded in the store; refused at `file`/`place` when the file is read
// but is not a whole PNG or passes the image limit. A path or file that cannot be read is left
// to start, which logs it.
void decodeAtLoad(Scene& scene, const std::string& path, const std::string& file,
                  const std::string& place) {
  using P = ImageStore::Png::Problem;
  ImageStore::Png png = scene.images().png(scene.assets(), path, &scene.assets().filesRead());
  if (png.problem == P::Limit)
    throw LoadError(file, place, imageBytesLimitText() + " (" + png.error + ")");
  if (png.problem == P::Decode)
    throw LoadError(file, place, "a whole PNG file of the package (" + png.error + ")");
}

// The chain's input texture as the package names it: a shared texture ("#Name") of the
// effect, one of its render textures, or a PNG of the package. A name that gives no texture
// is a fault of the package.
TexturePtr resolveTexture(HostComponent& hc, const TextureRef& t) {
  Scene& scene = hc.scene();
  const std::string place = "entity \"" + hc.entity()->name() + "\": inputTexture: ";
  if (t.name.starts_with('#')) {
    TexturePtr shared = scene.sharedTexture(t.name);
    if (!shared)
      scene.fault(LogLevel::Error, kChainTag,
                  place + "no shared texture \"" + t.name + "\" in the effect");
    return shared;
  }
  // Render textures are looked up before files, so one with the same name as a PNG hides it.
  if (TexturePtr rt = scene.render().renderTextures().find(t.name)) return rt;
  std::string error;
  TexturePtr png = loadPngAsset(scene.images(), scene.assets(), scene.render().textures(), t.name, &error);
  if (!png) scene.fault(LogLevel::Error, kChainTag, place + error);
  return png;
}

// Hidden passes do not count. Groups are not entered, so the chain has to be flattened first: a
// member's "subLinkInput.a" can turn into "INPUT0" only then.
bool readsChainInput(const ChainDescription& chain) {
  for (const ChainPass& p : chain.link)
    if (p.visible)
      for (const ChainInput& in : p.input)
        if (in.source == kChainInput) return true;
  return false;
}

}  // namespace

std::span<const GraphBuildMember> graphBuildMembers() {
  return kMembers;
}

std::string graphBuildModuleId(const GraphBuildMember& m) {
  return m.id.empty() ? "tone/render-chain" : "tone/render-chain/" + std::string(m.id);
}

// `member_` is a reference, so the member has to outlive the controller, as the static table's
// entries do. `values_` starts with the defaults and keeps the same index as `member_.values`.
GraphBuild::GraphBuild(const GraphBuildMember& member)
    : Controller(hooksOf<GraphBuild>()), member_(member) {
  for (const AuthoringValue& v : member.values) values_.push_back(v.value);
}

// `member` has to be an element of `kMembers` itself: the index is its distance from the array's
// start, which means nothing for a copy. The infos are built once, at the first call, so the
// returned reference stays valid.
const ClassInfo& GraphBuild::infoOf(const GraphBuildMember& member) {
  static const auto infos = [] {
    std::array<ClassInfo, kMembers.size()> out;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      FormBClass b;
      b.fields.push_back({"inputTexture", "Texture", true, {}, false, {}, {}, {}});
      b.fields.push_back(
          {"curTime", "number", false, std::pair{0.0, kCurTimeMax}, true, {}, {}, {}});
      for (const AuthoringValue& v : kMembers[i].values)
        b.fields.push_back(
            {std::string(v.name), "number", false, std::pair{v.min, v.max}, true, {}, {}, {}});
      out[i] = ClassInfo{"graphBuild", {}, std::move(b)};
    }
    return out;
  }();
  return infos[&member - kMembers.data()];
}

void GraphBuild::bindFields(FieldBinder& b) {
  b("curTime", curTime);
  b("inputTexture", inputTexture);
  for (std::size_t i = 0; i < values_.size(); ++i) b(member_.values[i].name, values_[i]);
}

void GraphBuild::readAtLoad(EffectContext& fx, HostComponent& hc, const JsonAt& component) {
  Scene& scene = fx.scene();
  if (const std::string* png = pngName(scene, hc.properties().get("inputTexture")))
    decodeAtLoad(scene, *png, component.file(), component.child("properties") + ".inputTexture");
  std::string file;
  ChainDescription d;
  try {
    Json j = readAssetJson(scene.assets(), descriptionFile(hc), &file);
    ChainNotes notes;  // start reports them
    d = readChainDescription(JsonAt(j, file), notes);
  } catch (const std::exception&) {
    return;  // start logs what is wrong with the description
  }
  // A LoadError from here has to leave the function; inside the try block above, the catch could
  // swallow it and the load would go on.
  auto texValues = [&](const ChainPass& p, const std::string& at) {
    for (const ChainProp& prop : p.materialProp)
      if (prop.kind == ChainProp::Kind::Tex)
        decodeAtLoad(scene, std::get<std::string>(prop.value), file,
                     at + ".materialProp.Tex." + prop.name);
  };
  // Groups are not flattened here, so their members are visited one level down, and a message can
  // name the place as the description has it, such as "link[2].subLink[0]".
  for (std::size_t i = 0; i < d.link.size(); ++i) {
    const std::string at = "link[" + std::to_string(i) + "]";
    texValues(d.link[i], at);
    if (d.link[i].subLink)
      for (std::size_t k = 0; k < d.link[i].subLink->size(); ++k)
        texValues((*d.link[i].subLink)[k], at + ".subLink[" + std::to_string(k) + "]");
  }
}

void GraphBuild::onStart(HostComponent& hc) {
  Scene& scene = hc.scene();
  Utils = hc.include<RenderChainUtils>(kUtilsModule);
  const TextureRef* input = inputTexture.asTexture();
  if (input) chain_.inputTexture = resolveTexture(hc, *input);
  const std::string module = hc.script() ? hc.script()->module : std::string();
  const std::string file = descriptionFile(hc);
  auto error = [&](const std::string& m) { scene.fault(LogLevel::Error, kChainTag, m); };
  ChainNotes notes;
  chain_.renderChain = readDescription(scene.assets(), file, error, [&](const JsonAt& at) {
    return readChainDescription(at, notes);
  });
  // Notes are reported before the test for a missing chain, so they are logged even when the
  // description gave none.
  for (const std::string& w : notes.warnings) scene.fault(LogLevel::Warning, kChainTag, w);
  for (const std::string& e : notes.errors) error(e);
  if (!chain_.renderChain) return;
  if (!Utils) {
    error("no module \"" + std::string(kUtilsModule) + "\" beside \"" + module +
          "\": the chain is not built");
    // With the description dropped, `onUpdate` returns early, just as after a failed read.
    chain_.renderChain.reset();
    return;
  }
  // The order matters: flattening comes first so that each group member gets its own material, and
  // binding comes before the build because the utility module receives the passes with their
  // materials.
  flattenGroups(*chain_.renderChain);
  // This does not stop the build: the passes are still bound and handed over.
  if (!input && readsChainInput(*chain_.renderChain))
    error("entity \"" + hc.entity()->name() +
          "\": no stored inputTexture ({\"$texture\": NAME}): every \"INPUT0\" input is left "
          "unwired");
  bindPasses(hc);
  Utils->buildRenderChain(chain_, hc);
  Utils->setMaterialProp(chain_, hc);
}

// Binds by entity name. When the entity, its renderer or its material is missing, the pass keeps a
// null material and the loop goes on, so users of `material` have to test it. Passes that share an
// entity add it to `entities` once each, and the last one's visibility stands.
void GraphBuild::bindPasses(HostComponent& hc) {
  Scene& scene = hc.scene();
  for (ChainPass& p : chain_.renderChain->link) {
    Entity* e = scene.find(p.entityName);
    if (e) {
      e->setVisible(p.visible);
      chain_.entities.push_back(e);
    }
    Renderer* r = e ? e->renderer() : nullptr;
    p.material = r ? r->material() : nullptr;
    if (!p.material) scene.logger().error(kLinkTag, "can't find render:" + p.entityName);
  }
}

void GraphBuild::onUpdate(HostComponent& hc, double) {
  // Authoring values belong to the authoring tool; in the app the slider drives the pass.
  if (!hc.authoring() || !chain_.renderChain || member_.filterPass.empty()) return;
  for (const ChainPass& p : chain_.renderChain->link) {
    // A pass without a material is passed over, and the first match ends the search.
    if (p.entityName != member_.filterPass || !p.material) continue;
    for (std::size_t i = 0; i < values_.size(); ++i)
      p.material->setFloat(member_.values[i].name, values_[i]);
    return;
  }
}


}  // namespace fxkit
