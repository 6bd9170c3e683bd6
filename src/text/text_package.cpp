/*
 * Turns a package's text, animator and sticker entries into entity components, sticker textures
 * and a list of sticker descriptions. The two registration functions at the end hook the loaders
 * into a catalog. Sticker loading registers textures with the scene's sticker runtime and leaves
 * the descriptions as an extension of the effect context. The describing function and the sticker
 * steps look them up there, so the section has to load before either can find a sticker. Malformed
 * input stops the load with a message tied to the offending JSON place.
 */
#include "text/text_package.h"

#include "foundation/class_description.h"


#include "engine/assets/image_store.h"
#include "engine/services/text_component.h"
#include "foundation/description_file.h"

namespace fxkit {

namespace {

void loadText(const JsonAt& c, Entity& e, EffectContext&) {
  c.onlyKeys({"type", "text", "typesetting", "glyph", "rect", "distanceField"});
  auto* plain = e.add(std::make_unique<PlainText>());
  if (auto t = c.opt("text")) plain->richString = t->text();
  // Only an explicit false stops here and leaves the plain text alone; an absent key counts as
  // true.
  if (c.opt("distanceField") && !c["distanceField"].boolean()) return;
  auto* sdf = e.add(std::make_unique<DistanceFieldText>());
  sdf->wrap(plain);
  if (auto t = c.opt("typesetting")) {
    const std::string kind = t->text();
    if (kind != "horizontal" && kind != "vertical") t->fail("\"horizontal\" or \"vertical\"");
    sdf->typesetting = kind == "horizontal" ? Typesetting::Horizontal : Typesetting::Vertical;
  }
  if (auto g = c.opt("glyph")) {
    if (g->arraySize() != 2) g->fail("a glyph size [width, height] of numbers above 0");
    // Both sides are checked before either is stored: [12, 0] fails at its second element and the
    // component keeps its previous glyph size.
    for (std::size_t i = 0; i < 2; ++i)
      if (!(g->at(i).number() > 0))
        g->at(i).fail("a number above 0");
    sdf->glyph = {g->at(0).number(), g->at(1).number()};
  }
  if (auto r = c.opt("rect")) {
    if (r->arraySize() != 4) r->fail("a rectangle [x, y, width, height]");
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = r->at(i).number();
    // Only width and height are limited; x and y may be negative. [-5, 0, 100, 0] passes, while
    // [0, 0, -1, 10] fails at index 2.
    for (std::size_t i = 2; i < 4; ++i)
      if (v[i] < 0) r->at(i).fail("a size of 0 or more");
    sdf->rect = {v[0], v[1], v[2], v[3]};
    sdf->rectGiven = true;
  }
  // Comes last so that typesetting, glyph and rectangle are already stored when the layout is
  // requested.
  sdf->forceTypeSetting();
}

void loadAnimator(const JsonAt& c, Entity& e, EffectContext&) {
  c.onlyKeys({"type", "framesPerSecond"});
  auto* a = e.add(std::make_unique<Animator>());
  if (auto f = c.opt("framesPerSecond")) {
    a->framesPerSecond = f->number();
    if (a->framesPerSecond < 0) f->fail("a number of 0 or more");
  }
}

// The frame count of an atlas description: its "frames" list, each a frame of the image.
int atlasFrames(const AssetRoot& root, const std::string& data, const JsonAt& place) {
  std::string file;
  Json j;
  try {
    // Only the read is inside the try: an unreadable atlas is reported at the sticker's entry in
    // the package, a bad "frames" list at its place in the atlas file.
    j = readAssetJson(root, data, &file);
  } catch (const LoadError& e) {
    place.fail(std::string("a sticker atlas that can be read (") + e.what() + ")");
  }
  JsonAt at(j, file);
  const std::size_t n = at["frames"].arraySize();
  if (n == 0) at["frames"].fail("at least one frame");
  return static_cast<int>(n);
}

void loadStickers(const JsonAt& section, EffectContext& fx) {
  auto loaded = std::make_shared<LoadedStickers>();
  Scene& scene = fx.scene();
  StickerRuntime& rt = stickerRuntime(scene);
  for (std::size_t i = 0, n = section.arraySize(); i < n; ++i) {
    const JsonAt at = section.at(i);
    const ModuleDef& def = fx.moduleNamed(at);
    const std::string path = modulePathKey(at.text());
    // A module without an object factory yields an empty any. The pointer form of any_cast returns
    // null for that and for a foreign type, so one check covers both.
    std::any obj = def.object ? def.object(scene.assets(), path) : std::any();
    const auto* d = std::any_cast<StickerDescription>(&obj);
    if (!d) at.fail("a module whose object is a sticker description");
    for (const StickerMaterial& m : *d->materials) {
      std::string error;
      TexturePtr t = loadPngAsset(scene.images(), scene.assets(), scene.render().textures(), m.source, &error);
      if (!t) at.fail("a sticker whose image can be read (" + error + ")");
      // Only an auto atlas has its data file read: one listing 12 frames registers 12, any other
      // material registers 1.
      const int frames =
          m.type == StickerMaterial::Type::AutoAtlas ? atlasFrames(scene.assets(), m.data, at) : 1;
      rt.addTexture(m.id, std::move(t), frames);
    }
    // The description is copied because d points into obj, which ends with this iteration.
    loaded->descriptions.emplace_back(path, *d);
  }
  // Handed over once complete: sticker steps keep pointers into this vector, and adding entries
  // later could leave them dangling.
  fx.setExtension(std::move(loaded));
}

// The package's sticker descriptions, by module path: their images and whether a constructor
// places them.
Json describeStickers(EffectContext& fx) {
  const LoadedStickers* loaded = fx.extension<LoadedStickers>();
  if (!loaded || loaded->descriptions.empty()) return nullptr;
  Json out = Json::array();
  for (const auto& [path, d] : loaded->descriptions) {
    Json materials = Json::array();
    for (const StickerMaterial& m : *d.materials) {
      Json j{{"id", m.id}, {"type", m.type == StickerMaterial::Type::AutoAtlas ? "autoAtlas" : "image"},
             {"source", m.source}};
      // The key is left out when there is no data, and the printing code tests for its presence.
      if (!m.data.empty()) j["data"] = m.data;
      materials.push_back(std::move(j));
    }
    out.push_back({{"module", path}, {"constructor", static_cast<bool>(d.construct)}, {"materials", materials}});
  }
  return out;
}

void printStickers(const Json& stickers, std::ostream& out) {
  for (const Json& s : stickers) {
    out << "  sticker \"" << shownText(s["module"]) << "\" "
        << (s["constructor"].get<bool>() ? "made by its constructor" : "placed by the runtime") << "\n";
    for (const Json& m : s["materials"]) {
      out << "    material " << m["id"].dump() << " " << shownText(m["type"]) << " \"" << shownText(m["source"]) << "\"";
      if (m.contains("data")) out << " atlas \"" << shownText(m["data"]) << "\"";
      out << "\n";
    }
  }
}

}  // namespace

// The path is normalised the same way as at load, so both spellings meet on one key. The first
// match wins if a module is listed twice; an unknown path gives null, which callers must check.
const StickerDescription* LoadedStickers::find(std::string_view modulePath) const {
  const std::string key = modulePathKey(std::string(modulePath));
  for (const auto& [path, d] : descriptions)
    if (path == key) return &d;
  return nullptr;
}

void addTextComponents(Catalog& catalog) {
  catalog.addComponent("text", loadText);
  catalog.addComponent("animator", loadAnimator);
}

void addStickerSection(Catalog& catalog) {
  catalog.addSection("stickers", {loadStickers, describeStickers, printStickers});
}

}  // namespace fxkit
