/*
 * Turns a package.json into a populated EffectInstance, and prefab files into cached entity trees.
 * loadPackage drives one Loader through the sections in a fixed order, because later sections look
 * up by name what earlier ones made. Work that needs the finished scene is queued on the Loader
 * while entities load and run afterwards. A fault in the file ends the load through JsonAt::fail,
 * while oddities that can be lived with are added to the instance's warnings. readPrefab reuses
 * the same Loader, pointed at the prefab's own scene and limited to a few component types.
 */
#include "host/package.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

#include "core/suggest.h"
#include "engine/prefab.h"
#include "foundation/modules.h"

namespace fxkit {

namespace fs = std::filesystem;

namespace {

// Relative inclusion inside one package: the package's module paths to registry modules.
class PackageIncluder : public ModuleIncluder {
 public:
  // `fromRoot`: a path not found beside the including module is looked for from the package's
  // folder as well (the editor debug connection adds that folder to the search path).
  PackageIncluder(std::map<std::string, const ModuleDef*> modules, const AssetRoot* assets,
                  bool fromRoot)
      : modules_(std::move(modules)), assets_(assets), fromRoot_(fromRoot) {}

  // The path is tried beside the including module first, so a neighbour wins over a module of the
  // same relative path at the package's root. From "lib/main", the path "../util" becomes
  // "lib/../util" and is looked up as "util".
  const std::any* include(std::string_view fromModule, std::string_view relative) const override {
    const fs::path rel{std::string(relative)};
    if (const std::any* obj = find(fs::path(std::string(fromModule)).parent_path() / rel)) return obj;
    return fromRoot_ ? find(rel) : nullptr;
  }

  // Normalizing works on the text alone and folds "." and ".." before modulePathKey, the same
  // function that made the keys in Loader::loadModules. The result is null for an unknown path,
  // and also for a known module that has no object or whose object is empty.
  const std::any* find(const fs::path& path) const {
    std::string key = modulePathKey(path.lexically_normal().generic_string());
    auto it = modules_.find(key);
    if (it == modules_.end()) return nullptr;
    const std::any* obj = build(key, *it->second);
    return obj && obj->has_value() ? obj : nullptr;
  }

  // Builds every data module's object now, so that a data file that is not valid is an
  // error of the package, reported before anything runs.
  void buildAll() const {
    for (const auto& [key, def] : modules_) build(key, *def);
  }

 private:
  // Each data object is made once per module path and then handed out by address. Those addresses
  // stay valid as the cache grows, because a std::map does not move its elements; a container that
  // does would leave earlier callers with dangling pointers. If def.object throws, nothing is
  // cached for the key.
  const std::any* build(const std::string& key, const ModuleDef& def) const {
    if (!def.object) return nullptr;
    auto cached = objects_.find(key);
    if (cached == objects_.end())
      cached = objects_.emplace(key, def.object(*assets_, key)).first;
    return &cached->second;
  }

  // A copy of the loader's map, so the includer does not depend on the Loader, which is gone once
  // loadPackage returns.
  std::map<std::string, const ModuleDef*> modules_;
  const AssetRoot* assets_;
  bool fromRoot_;
  // Mutable because include() is const yet may fill the cache.
  mutable std::map<std::string, std::any> objects_;
};

// The state of one load. It is initialized by position in loadPackage and readPrefab, where the
// two trailing braces stand for `modules` and `storedChecks`, so a field added or moved among the
// first five changes what those lines mean.
struct Loader {
  const ModuleRegistry& registry;
  const Catalog& ext;
  EffectInstance& fx;
  std::map<std::string, const ModuleDef*> modules;
  // Host components whose class checks its stored values against the package, once loaded.
  struct StoredCheck {
    JsonAt at;  // the component
    const ClassEntry* cls;
    // Borrowed: the entity owns the component, which has to stay in place until checkStoredValues
    // has run.
    const HostComponent* host;
  };
  std::vector<StoredCheck> storedChecks = {};
  // Host components whose class reads files at load, once every entity exists.
  std::vector<std::tuple<HostComponent*, const ClassEntry*, JsonAt>> readAtLoad = {};
  // Where entities go: the effect's scene, or a prefab's source.
  Scene* into = nullptr;

  // Entities and material attachments go through here, whereas materials, programs and textures
  // are made in fx.scene() even for a prefab. A prefab's material names therefore share one
  // namespace with the package's.
  Scene& scene() { return into ? *into : fx.scene(); }

  // Both maps use the key from modulePathKey rather than the path as written, so that an include
  // spelled differently can still meet the same entry.
  void loadModules(const JsonAt& at) {
    for (const auto& [path, id] : at.object()) {
      // Read again through `at`, not from the loop's plain JSON value, because the JsonAt knows
      // its place in the file and can name it in an error.
      JsonAt entry = at[path.c_str()];
      const ModuleDef* def = registry.find(entry.text());
      if (!def)
        entry.fail("a known module id (\"" + entry.text() + "\" is not one" +
                   didYouMean(entry.text(), registry.ids()) + "); `fxkit modules` lists them");
      modules[modulePathKey(path)] = def;
      fx.moduleIds[modulePathKey(path)] = def->id;
    }
  }

  void loadMaterials(const JsonAt& at) {
    for (std::size_t i = 0, n = at.arraySize(); i < n; ++i) {
      JsonAt m = at.at(i);
      m.onlyKeys({"name", "shader", "passes", "params", "macros"});
      std::string name = m["name"].text();
      RenderContext& render = fx.scene().render();
      if (render.findMaterial(name)) m["name"].fail("a material name not used before");
      const std::string shader = m.opt("shader") ? m["shader"].text() : "";
      // Materials that name the same shader share one program: the sources are read for the first
      // of them, and the later ones find the program already there.
      if (!shader.empty() && !render.findProgram(shader)) {
        const Program* program = render.addProgram(shader, shaderSources(shader, m["shader"]));
        // A shader found nowhere is a warning and not an error, so the rest of the package still
        // loads and runs.
        if (!program->cpu() && program->sources().empty())
          fx.warnings.push_back(m["shader"].note(
              "shader \"" + shader + "\" exists nowhere: no CPU shader has that name and the package has no " +
              fx.scene().assets().fileName("shaders/" + shader + ".frag") + " (its materials draw nothing)"));
      }
      Material* mat = render.createMaterial(name, shader);
      if (auto p = m.opt("passes")) {
        int passes = p->integer();
        if (passes < 1 || passes > 64) p->fail("a pass count from 1 to 64");
        mat->setPassCount(passes);
      }
      if (auto params = m.opt("params"))
        for (const auto& [pname, v] : params->object()) initialParam(*mat, pname, (*params)[pname.c_str()], fx.scene().render().textures());
      if (auto macros = m.opt("macros"))
        for (const auto& [mname, v] : macros->object()) mat->setMacro(mname, (*macros)[mname.c_str()].integer());
    }
  }

  // A shader's GLSL sources are shaders/NAME.vert and shaders/NAME.frag; a package may give
  // neither, or the fragment shader alone.
  ProgramSources shaderSources(const std::string& shader, const JsonAt& at) const {
    ProgramSources out;
    out.vertex = shaderSource("shaders/" + shader + ".vert", at);
    out.fragment = shaderSource("shaders/" + shader + ".frag", at);
    if (out.vertex && !out.fragment)
      at.fail("a fragment shader " + fx.scene().assets().fileName("shaders/" + shader + ".frag") +
              " beside the vertex shader " + fx.scene().assets().fileName(out.vertex->path));
    return out;
  }

  // Three outcomes are kept apart: the source itself, nullopt for a file that is not there, and a
  // failed load for a path that does not resolve or a file that exists but cannot be read.
  // Resolving comes first, so that a refused path is not mistaken for an absent file.
  std::optional<ShaderSource> shaderSource(const std::string& path, const JsonAt& at) const {
    const AssetRoot& root = fx.scene().assets();
    std::string error;
    // Captures `error` by reference, so the message holds whatever the latest call wrote there.
    // The code after each use relies on fail() not returning: `text` is dereferenced below without
    // another check.
    auto refuse = [&] { at.fail("shader sources that can be read (" + error + ")"); };
    if (!root.resolve(path, &error)) refuse();
    if (!root.exists(path)) return std::nullopt;
    auto text = root.readText(path, &error);
    if (!text) refuse();
    return ShaderSource{path, std::move(*text)};
  }

  // A material's texture that names a camera's target is that render texture, so that one
  // camera's pass can read what another drew (materials load before the cameras that make
  // their targets).
  void bindCameraTargets() {
    // The link is the texture's name. A parameter written as "blur" starts as a 1 × 1 texture
    // named "blur"; if a camera has "target": "blur", the slot is switched to that camera's render
    // texture here. Other names keep their placeholder.
    RenderContext& render = fx.scene().render();
    for (const auto& m : render.materials())
      for (ParamId id = 0; id < m->slots().size(); ++id) {
        const ParamSlot& slot = m->slots()[id];
        // The type test has to come before std::get below, which throws when the slot holds
        // another kind of value.
        if (slot.isMacro || slot.type() != ParamType::Texture || !slot.written()) continue;
        const TexturePtr& given = std::get<TexturePtr>(slot.value);
        if (!given) continue;
        // A slot that already holds the render texture is left alone, so setTexture is called for
        // real changes alone.
        if (TexturePtr rt = render.renderTextures().find(given->name()); rt && rt != given)
          m->setTexture(id, std::move(rt));
      }
  }

  static void initialParam(Material& mat, const std::string& name, const JsonAt& v,
                           TextureSet& textures) {
    // The JSON form picks the parameter's type: 0.5 sets a float, "noise" a texture, and [1, 0] a
    // Vec2. An array of one number or of five ends in the default case and fails.
    if (v.json().is_number()) return mat.setFloat(name, v.number());
    // A texture named by the material: 1 × 1 and transparent until a controller gives it content.
    if (v.json().is_string())
      return mat.setTexture(name, textures.create({.name = v.text(), .width = 1, .height = 1}));
    switch (v.arraySize()) {
      case 2: return mat.setVec2(name, {v.at(0).number(), v.at(1).number()});
      case 3: return mat.setVec3(name, {v.at(0).number(), v.at(1).number(), v.at(2).number()});
      case 4:
        return mat.setVec4(name, {v.at(0).number(), v.at(1).number(), v.at(2).number(), v.at(3).number()});
      default: v.fail("a number, a texture name or an array of 2, 3 or 4 numbers");
    }
  }

  // Recurses with loadEntity, depth first and in file order. `parent` is null for the top-level
  // entries.
  void loadEntities(const JsonAt& at, Entity* parent) {
    for (std::size_t i = 0, n = at.arraySize(); i < n; ++i) loadEntity(at.at(i), parent);
  }

  // An entity's own components load before its children. The queues for stored checks and load
  // hooks are filled in this order too, so a parent's hooks run before those of its children.
  void loadEntity(const JsonAt& e, Entity* parent) {
    e.onlyKeys({"name", "visible", "layer", "components", "children"});
    Entity* entity = scene().createEntity(e["name"].text(), parent);
    if (auto v = e.opt("visible")) entity->setVisible(v->boolean());
    if (auto l = e.opt("layer")) entity->layer = l->integer();
    if (auto cs = e.opt("components"))
      for (std::size_t c = 0, nc = cs->arraySize(); c < nc; ++c) loadComponent(cs->at(c), *entity);
    if (auto ch = e.opt("children")) loadEntities(*ch, entity);
  }

  // Requires that loadMaterials has run for the package or prefab being read, since it finds a
  // material by name and does not create one.
  Material* materialNamed(const JsonAt& at) {
    Material* m = fx.scene().render().findMaterial(at.text());
    if (!m) at.fail("the name of a material of the package (\"" + at.text() + "\" is not one)");
    return m;
  }

  static Vec3 vec3(const JsonAt& at) {
    if (at.arraySize() != 3) at.fail("an array of 3 numbers");
    return {at.at(0).number(), at.at(1).number(), at.at(2).number()};
  }

  // Fractions of the target: each in [0, 1], and the rectangle inside it.
  static Viewport viewport(const JsonAt& at) {
    const char* expected = "an array of 4 numbers x, y, width, height from 0 to 1";
    if (at.arraySize() != 4) at.fail(expected);
    double f[4];
    for (std::size_t i = 0; i < 4; ++i) {
      f[i] = at.at(i).number();
      // Written as a negated test so that a NaN, for which both comparisons are false, is refused
      // as well.
      if (!(f[i] >= 0 && f[i] <= 1)) at.at(i).fail("a number from 0 to 1");
    }
    // Each number may be in range while the rectangle still leaves the target: x 0.5 with width
    // 0.6 ends at 1.1 and is refused.
    if (f[0] + f[2] > 1) at.fail("x + width at most 1");
    if (f[1] + f[3] > 1) at.fail("y + height at most 1");
    return {f[0], f[1], f[2], f[3]};
  }

  // Defined after the table of basic components, which in turn needs the complete Loader for its
  // member pointers.
  void loadComponent(const JsonAt& c, Entity& e);

  template <class R>
  void loadRenderer(const JsonAt& c, Entity& e) {
    c.onlyKeys({"type", "materials"});
    Renderer* r = e.add(std::make_unique<R>());
    // Materials are attached in the order listed. The renderer is already part of its entity at
    // this point.
    if (auto ms = c.opt("materials"))
      for (std::size_t i = 0, n = ms->arraySize(); i < n; ++i) scene().attach(r, materialNamed(ms->at(i)));
  }

  void loadCamera(const JsonAt& c, Entity& e) {
    c.onlyKeys(
        {"type", "renderOrder", "layerMask", "clear", "orthographicScale", "keepAspect", "viewport",
         "target", "targetSize"});
    auto* cam = e.add(std::make_unique<Camera>());
    // Each optional key is applied only when present, so Camera's own defaults hold for whatever
    // the package leaves out.
    if (auto v = c.opt("renderOrder")) cam->renderOrder = v->integer();
    if (auto v = c.opt("layerMask")) cam->layerMask = v->unsigned64();
    if (auto v = c.opt("clear")) cam->clear = v->boolean();
    if (auto v = c.opt("orthographicScale")) cam->orthographicScale = v->number();
    if (auto v = c.opt("keepAspect")) cam->keepAspect = v->boolean();
    if (auto v = c.opt("viewport")) cam->viewport = viewport(*v);
    // A camera's render texture is sized to the input image until a controller says otherwise,
    // unless the package fixes its size.
    if (c.opt("targetSize") && !c.opt("target")) c["targetSize"].fail("a camera with a \"target\" beside it");
    if (auto v = c.opt("target")) {
      RenderTextures& rts = fx.scene().render().renderTextures();
      // Target names have to be unique because bindCameraTargets finds a render texture by its
      // name alone; with two of one name a material could not say which it means.
      if (rts.find(v->text()))
        v->fail("a render texture name of its own (another camera's target is \"" + v->text() +
                "\")");
      if (auto size = c.opt("targetSize")) {
        const auto [w, h] = targetSize(*size);
        cam->renderTarget = rts.create({.name = v->text(), .width = w, .height = h});
      } else {
        cam->renderTarget = rts.createRelative({.name = v->text()}, {1, 1});
      }
      // A null target means that the render texture was refused for its size. The load ends here,
      // as the camera would otherwise be left as if it had no target.
      if (!cam->renderTarget)
        v->fail(RenderTextures::limitText(
            rts.bytes() + rts.bytesOf(0, 0, RenderTextureKind::Screen)));
    }
  }

  // A fixed size for a camera's target (a table rendered once, say), in pixels.
  static std::pair<int, int> targetSize(const JsonAt& at) {
    if (at.arraySize() != 2) at.fail("an array of 2 whole numbers, width and height");
    int side[2];
    for (std::size_t i = 0; i < 2; ++i) {
      side[i] = at.at(i).integer();
      if (side[i] < 1 || side[i] > kMaxImageSide)
        at.at(i).fail("a whole number from 1 to " + std::to_string(kMaxImageSide));
    }
    return {side[0], side[1]};
  }

  void loadTransform(const JsonAt& c, Entity& e) {
    c.onlyKeys({"type", "position", "rotation", "scale"});
    auto* t = e.add(std::make_unique<Transform>());
    if (auto v = c.opt("position")) t->position = vec3(*v);
    if (auto v = c.opt("rotation")) t->rotation = vec3(*v);
    if (auto v = c.opt("scale")) t->scale = vec3(*v);
  }

  // Entries may hold values of different types; jsonToValue converts each one and is given the
  // package's image source for those that refer to images.
  void loadKeyValueTable(const JsonAt& c, Entity& e) {
    c.onlyKeys({"type", "entries"});
    auto* t = e.add(std::make_unique<KeyValueTable>());
    if (auto v = c.opt("entries"))
      for (const auto& [k, val] : v->object())
        t->set(k, jsonToValue((*v)[k.c_str()], &fx.images));
  }

  // The class is resolved before the component is made, so an unknown module or class adds nothing
  // to the entity. Stored properties are in place before addController is called. The class's
  // check and its load hook are merely queued, since entities later in the file do not exist yet.
  void loadHost(const JsonAt& c, Entity& e) {
    c.onlyKeys({"type", "module", "class", "properties"});
    auto [module, cls] = fx.resolveClass(c["module"], c["class"]);
    auto* hc = e.add(std::make_unique<HostComponent>());
    auto script = std::make_unique<Script>();
    // Takes the module as resolveClass returned it, not the text from the file.
    script->module = module;
    script->className = cls->name;
    hc->setScript(std::move(script));
    if (auto props = c.opt("properties"))
      for (auto& [name, value] : storedProperties(*props, *cls, fx.images, fx.warnings))
        hc->properties().set(name, std::move(value));
    if (cls->info && cls->info->checkStored) storedChecks.push_back({c, cls, hc});
    fx.addController(hc, cls);
    if (cls->atLoad) readAtLoad.emplace_back(hc, cls, c);
  }

  // Has to run after all entities have loaded, because a check is given the owning entity as well
  // as the stored values and may look at components or children that came later in the file. Each
  // fault becomes a warning placed at the component, and the load goes on.
  void checkStoredValues() {
    for (const StoredCheck& s : storedChecks)
      for (const std::string& fault :
           s.cls->info->checkStored(s.host->properties().all(), *s.host->entity()))
        fx.warnings.push_back(s.at.note("class \"" + s.cls->name + "\": " + fault));
  }

  void loadRegistrations(const JsonAt& at) {
    for (std::size_t i = 0, n = at.arraySize(); i < n; ++i) {
      JsonAt r = at.at(i);
      r.onlyKeys({"__typename", "__supername", "__scriptname", "__scriptpath"});
      fx.registrations.push_back(
          {r["__typename"].text(), r["__supername"].text(), r["__scriptname"].text(), r["__scriptpath"].text()});
      // The record is stored before it is checked, so that registrations.front() exists even for
      // the first one, which is then compared with itself and passes the "__supername" test.
      checkRegistration(r, fx.registrations.back());
    }
  }

  // The generator writes every record of a package alike; stored packages may not, so what
  // strays is accepted with a warning.
  void checkRegistration(const JsonAt& r, const TypeRecord& rec) {
    // Takes the key so that the warning points at the field that strays and not at the whole
    // record.
    auto warn = [&](const char* key, const std::string& message) {
      fx.warnings.push_back(r[key].note(message + " (accepted)"));
    };
    if (!packageClass(rec.typeName))
      warn("__typename", quoted(rec.typeName) + " names no class of the package's modules");
    // The first record sets the expected super name: with "A", "A", "B" the third one is warned
    // about, and with "B", "A", "A" the second and third are.
    const TypeRecord& first = fx.registrations.front();
    if (rec.superName != first.superName)
      warn("__supername", quoted(rec.superName) + " differs from " + quoted(first.superName) +
                              " of registrations[0]");
    for (auto [key, value] :
         {std::pair{"__scriptname", &rec.scriptName}, std::pair{"__scriptpath", &rec.scriptPath}})
      if (!value->empty()) warn(key, quoted(*value) + " where an empty text was expected");
  }

  // Searches the modules this package lists, not the whole registry, so a class of a module the
  // package does not use is reported.
  bool packageClass(const std::string& name) const {
    for (const auto& [path, def] : modules)
      if (def->findClass(name)) return true;
    return false;
  }

  static std::string quoted(const std::string& s) { return "\"" + s + "\""; }
};

// The component types every package knows, with their loaders; the families' follow.
struct BasicComponent {
  const char* type;
  // A member pointer, so that ordinary and template loaders fit one table; loadComponent calls it
  // on the current Loader.
  void (Loader::*load)(const JsonAt&, Entity&);
};
// Both loadComponent and componentTypes walk this table, so one new entry makes a type load and
// puts it in the lists shown in errors. To be allowed in prefabs a type also has to be added to
// kPrefabComponents.
constexpr std::array kBasicComponents{
    BasicComponent{"meshRenderer", &Loader::loadRenderer<MeshRenderer>},
    BasicComponent{"spriteRenderer", &Loader::loadRenderer<SpriteRenderer>},
    BasicComponent{"camera", &Loader::loadCamera},
    BasicComponent{"transform", &Loader::loadTransform},
    BasicComponent{"keyValueTable", &Loader::loadKeyValueTable},
    BasicComponent{"host", &Loader::loadHost},
};

// What a prefab's entities may hold: what copies without the package around it.
constexpr std::array<std::string_view, 4> kPrefabComponents{"meshRenderer", "spriteRenderer",
                                                            "transform", "keyValueTable"};

// Looks for the type first among the basic components and then among the families'. A family's
// type with the name of a basic one is therefore not reached.
void Loader::loadComponent(const JsonAt& c, Entity& e) {
  std::string type = c["type"].text();
  // `into` is set while a prefab is read, and the limit applies at every depth because children
  // come through here too.
  if (into && std::find(kPrefabComponents.begin(), kPrefabComponents.end(), type) == kPrefabComponents.end())
    c["type"].fail("a component type a prefab holds: \"meshRenderer\", \"spriteRenderer\", \"transform\" or \"keyValueTable\"");
  for (const BasicComponent& b : kBasicComponents)
    if (type == b.type) return (this->*b.load)(c, e);
  if (auto it = ext.components.find(type); it != ext.components.end()) return it->second(c, e, fx);
  const std::vector<std::string> names = componentTypes(ext);
  c["type"].fail("a component type: one of " + quotedList(names) + didYouMean(type, names));
}

}  // namespace

// A prefab file: {"materials": [...], "entity": {...}}, each read as package.json's are.
const Prefab& EffectInstance::readPrefab(const std::string& path) {
  // The prefab store is a service of the scene, made at the first request, so prefabs are shared
  // by all who read them within one instance.
  Prefabs* prefabs = scene().service<Prefabs>();
  if (!prefabs) prefabs = &scene().addService(std::make_unique<Prefabs>());
  // A path read before returns the same object without touching the file again. The lookup uses
  // the path as given.
  if (const Prefab* p = prefabs->find(path)) return *p;
  const AssetRoot& root = scene().assets();
  const std::string file = root.fileName(path);
  std::string error;
  auto text = root.readText(path, &error);
  if (!text) throw LoadError(file, "", "a readable JSON file (" + error + ")");
  Json j = parseJsonText(*text, file);
  JsonAt top(j, file);
  top.onlyKeys({"materials", "entity"});
  static const ModuleRegistry kNoModules;
  static const Catalog kNoExtensions;
  auto prefab = std::make_unique<Prefab>(path);
  Loader loader{kNoModules, kNoExtensions, *this, {}, {}};
  // Has to be set before loadEntity, which would otherwise put the prefab's entities into the
  // effect's own scene and accept all basic component types.
  loader.into = &prefab->source();
  if (auto m = top.opt("materials")) loader.loadMaterials(*m);
  loader.loadEntity(top["entity"], nullptr);
  // Added last, so a file that fails to load leaves no half-built prefab to be found under its
  // path. The deferred queues need no draining here, since host components, which fill them, are
  // refused in prefabs.
  return prefabs->add(std::move(prefab));
}

// A basic name added here also has to be read in loadPackage, which would otherwise accept the
// section and ignore it.
std::vector<std::string> packageSections(const Catalog& ext) {
  std::vector<std::string> names{"name", "modules", "registrations", "materials", "entities"};
  for (const auto& [k, load] : ext.sections) names.push_back(k);
  return names;
}

std::vector<std::string> componentTypes(const Catalog& ext) {
  std::vector<std::string> names;
  for (const BasicComponent& b : kBasicComponents) names.emplace_back(b.type);
  for (const auto& [k, load] : ext.components) names.push_back(k);
  return names;
}

std::unique_ptr<EffectInstance> loadPackage(const fs::path& dir, const ModuleRegistry& modules,
                                            const Catalog& extensions,
                                            const LoadOptions& options) {
  return loadPackage(AssetRoot(dir), modules, extensions, options);
}

std::unique_ptr<EffectInstance> loadPackage(const AssetRoot& root, const ModuleRegistry& modules,
                                            const Catalog& extensions,
                                            const LoadOptions& options) {
  const std::string file = root.fileName("package.json");
  std::string error;
  auto text = root.readText("package.json", &error);
  if (!text) throw LoadError(file, "", "a readable JSON file (" + error + ")");
  Json j = parseJsonText(*text, file);
  JsonAt top(j, file);
  top.object();
  // Unknown sections are refused before anything is built, so a misspelled "material" is an error
  // with a suggestion and not a package that silently lacks its materials.
  for (const auto& [k, v] : top.object()) {
    const std::vector<std::string> known = packageSections(extensions);
    if (std::find(known.begin(), known.end(), k) == known.end()) {
      top[k.c_str()].fail("a known package section (\"" + k + "\" is not one" +
                          didYouMean(k, known) + ")");
    }
  }
  auto fx = std::make_unique<EffectInstance>();
  fx->setModules(&modules);
  // The scene keeps its own copy of the root, and what follows takes addresses from that copy.
  // This line therefore comes before the image source is set up and before any loader reads a
  // file.
  fx->scene().assets() = root;
  fx->images.files = &fx->scene().assets().filesRead();
  fx->images.store = &fx->scene().images();
  fx->scene().render().setShaders(extensions.shaders);
  // What the driver reports while the package loads (programs are made with the materials) is
  // one of the package's warnings, printed before the run.
  fx->scene().render().setDriverMessages([w = &fx->warnings](const std::string& m) { w->push_back(m); });
  fx->scene().render().setDriver(makeDriver(options.driver));
  fx->setInputSize(options.inputWidth, options.inputHeight);
  fx->scene().authoring = options.authoring;
  seedRandomSource(fx->scene(), options.seed);
  // Without a "name" the effect is called after the last part of its root path: "effects/glow"
  // gives "glow".
  fx->name = top.opt("name") ? top["name"].text() : root.root().filename().string();
  fx->scene().effectName = fx->name;
  Loader loader{modules, extensions, *fx, {}, {}};
  if (auto m = top.opt("modules")) loader.loadModules(*m);
  // Outside the authoring tool the editor debug connection's module does nothing.
  fx->debugConnection =
      options.authoring && std::any_of(loader.modules.begin(), loader.modules.end(), [](const auto& m) {
        return m.second->id == kEditorDebugModule;
      });
  // Given the scene's copy of the assets and not `root`, which may be the temporary made by the
  // overload above and would be gone when the includer next reads a file. debugConnection has to
  // be known by now, as it decides whether paths are also looked up from the package's folder.
  auto includer = std::make_unique<PackageIncluder>(loader.modules, &fx->scene().assets(),
                                                    fx->debugConnection);
  includer->buildAll();
  fx->setIncluder(std::move(includer));
  if (auto m = top.opt("materials")) loader.loadMaterials(*m);
  // Comes after the materials, which renderers look up by name, and before bindCameraTargets,
  // which needs the render textures that the cameras create here.
  loader.loadEntities(top["entities"], nullptr);
  loader.bindCameraTargets();
  loader.checkStoredValues();
  if (auto r = top.opt("registrations")) loader.loadRegistrations(*r);
  // Families' sections load once the entities exist, so they can refer to them. They run in the
  // catalog's order, whatever the order in the file.
  for (const auto& [k, section] : extensions.sections)
    if (auto s = top.opt(k.c_str())) section.load(*s, *fx);
  // The hooks come after every section, so a class that reads files at load finds the entities,
  // camera targets and families' data already in place.
  for (auto& [hc, cls, at] : loader.readAtLoad) cls->atLoad(*fx, *hc, at);
  // Command buffers submitted during a frame run last in its render phase.
  fx->addFrameStage(EffectInstance::FramePhase::Render, [scene = &fx->scene()](double) { scene->render().runCommandBuffers(); });
  fx->scene().routeDriverMessages();
  return fx;
}

}  // namespace fxkit
