/*
 * Turns a package's "canvas" section into a layer that a stroke controller paints on. loadCanvas
 * checks the keys, creates the layer, confirms the controller class, keeps a description for the
 * describe and print functions, and adds the canvas to the scene's BrushSystem. The factory from
 * strokeHooksFactory then serves the strokes: for each it puts a new controller instance on the
 * stroke's entity and returns an adapter that passes the hooks on to it. Bad values are reported
 * at the JSON place they stand in.
 */
#include "brush/canvas_section.h"

#include <cmath>
#include <filesystem>

#include "brush/stroke_frame.h"
#include "engine/trace.h"
#include "foundation/class_description.h"

namespace fxkit {

namespace {

// What `fxkit describe` lists of the canvas.
struct CanvasDescription {
  // `stroke` is borrowed, so the class entry must outlive the description; the other members are
  // copies.
  std::string entity, layer;
  int width, height;
  std::string module;
  const ClassEntry* stroke;
  ValueMap properties;
};

Json describeCanvas(EffectContext& fx) {
  const CanvasDescription* c = fx.extension<CanvasDescription>();
  if (!c) return nullptr;
  Json stroke = describeClass(*c->stroke, c->properties);
  stroke["module"] = c->module;
  return {{"entity", c->entity},
          {"layer", {{"name", c->layer}, {"width", c->width}, {"height", c->height}}},
          {"stroke", stroke}};
}

// Reads the keys describeCanvas writes: a key renamed there must be renamed here.
void printCanvas(const Json& c, std::ostream& out) {
  const Json& layer = c["layer"];
  out << "  canvas on entity \"" << shownText(c["entity"]) << "\" (layer "
      << shownText(layer["name"]) << ", " << layer["width"].get<int>() << " x "
      << layer["height"].get<int>() << ")\n";
  const Json& stroke = c["stroke"];
  out << "    stroke controller " << shownText(stroke["class"]) << " (module "
      << shownText(stroke["module"]) << ")\n";
  printClass(stroke, out, "      ");
}

// The messages below spell this limit out as 16384, so they must change with it.
constexpr double kMaxPixels = kMaxImageSide;

// Passes a canvas's stroke calls to the controller, with trace records made meanwhile put under
// the class name. It owns neither object it refers to: the entity owns the component, whose script
// holds the controller.
class StrokeHookAdapter : public StrokeHooks {
 public:
  StrokeHookAdapter(HostComponent& hc, StrokeController& ctl, std::string className)
      : hc_(hc), ctl_(ctl), className_(std::move(className)) {}
  // Removing the component takes the controller with it, so ctl_ is dead after this. The entity
  // must still exist here.
  ~StrokeHookAdapter() override { hc_.entity()->remove(&hc_); }
  void strokeStart(Stroke& stroke, StrokeCanvas& canvas) override {
    // Held in a named variable so that the scope lasts through the controller's call; an unnamed
    // one would end at once.
    ActorScope a = actor();
    ctl_.onStrokeStart(hc_, stroke, canvas);
  }
  void strokeUpdate(double deltaTime) override {
    ActorScope a = actor();
    ctl_.onStrokeUpdate(hc_, deltaTime);
  }
  void strokeRender(const TexturePtr& target) override {
    ActorScope a = actor();
    ctl_.onStrokeRender(hc_, target);
  }
  void strokeFinish() override {
    ActorScope a = actor();
    ctl_.onStrokeFinish();
  }
  bool atRest() const override { return ctl_.atRest(); }
  void subStrokeRender(Stroke& stroke, const TexturePtr& target, int start, int end, bool needCache) override {
    ActorScope a = actor();
    ctl_.onSubStrokeRender(stroke, target, start, end, needCache);
  }

 private:
  ActorScope actor() const { return ActorScope(hc_.entity()->scene()->trace(), className_); }

  HostComponent& hc_;
  StrokeController& ctl_;
  std::string className_;
};

double numberIn(const JsonAt& at, double lo, double hi, const char* what) {
  double v = at.number();
  // Written as a negation so that NaN, for which both comparisons are false, is refused too. The
  // bounds themselves are allowed.
  if (!(v >= lo && v <= hi)) at.fail(what);
  return v;
}

Material* materialNamed(const JsonAt& at, EffectContext& fx) {
  Material* m = fx.scene().render().findMaterial(at.text());
  if (!m) at.fail("the name of a material of the package (\"" + at.text() + "\" is not one)");
  return m;
}

TexturePtr loadLayer(const JsonAt& canvas, EffectContext& fx) {
  int w = fx.scene().inputWidth(), h = fx.scene().inputHeight();
  std::string name = "layer";
  Color fill{0, 0, 0, 0};
  if (auto l = canvas.opt("layer")) {
    l->onlyKeys({"name", "width", "height", "fill"});
    if (auto n = l->opt("name")) name = n->text();
    for (auto [key, out] : {std::pair{"width", &w}, std::pair{"height", &h}})
      if (auto v = l->opt(key)) {
        *out = v->integer();
        if (*out < 1 || *out > kMaxPixels) v->fail("a size from 1 to 16384 pixels");
      }
    if (auto f = l->opt("fill")) {
      if (f->arraySize() != 4) f->fail("an array of 4 numbers from 0 to 1 (r, g, b, a)");
      double c[4];
      for (std::size_t i = 0; i < 4; ++i) c[i] = numberIn(f->at(i), 0, 1, "a number from 0 to 1");
      fill = {c[0], c[1], c[2], c[3]};
    }
  }
  // A size given in "layer" is at least 1 by now, so this catches a side left to an input size of
  // 0, such as the height when only the width is given.
  if (w < 1 || h < 1)
    canvas.fail(
        "a layer of at least 1 × 1 pixels (give \"layer\" a size, or run at a non-zero input "
        "size)");
  RenderTextures& rts = fx.scene().render().renderTextures();
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // Tested before the texture is created, so a layer over the limit is never allocated. A 1920 ×
  // 1080 layer counts as 8,294,400 bytes.
  if (std::size_t n = rts.bytes() + bytes; n > RenderTextures::kMaxBytes)
    (canvas.opt("layer") ? *canvas.opt("layer") : canvas).fail(RenderTextures::limitText(n));
  // The layer comes from textures(), not from the render-texture store, so the store has to be
  // told of its bytes for later limit tests to include them.
  rts.countOutside(bytes);
  TexturePtr layer =
      fx.scene().render().textures().create({.name = name, .width = w, .height = h, .renderTarget = true});
  fx.scene().render().driver().fillTexture(*layer, fill);
  return layer;
}

BrushConfig loadBrush(const JsonAt& at, EffectContext& fx) {
  at.onlyKeys({"material", "baseResolution", "strokeSize"});
  BrushConfig b;
  b.material = materialNamed(at["material"], fx);
  b.baseResolution =
      numberIn(at["baseResolution"], 1, kMaxPixels, "a base resolution from 1 to 16384");
  const JsonAt size = at["strokeSize"];
  b.strokeSize.number = size.number();
  if (!(b.strokeSize.number >= 0)) size.fail("a stroke size of 0 or more");
  // A base of 512 takes a stroke size up to 32 (16384 pixels); 33 would give 16896. An infinite
  // stroke size passes the test above and is refused here.
  if (!(b.width() <= kMaxPixels))
    size.fail("a brush of at most 16384 pixels (base resolution × stroke size; stroke size " +
              numberForMessage(b.strokeSize.number) + " is too large)");
  return b;
}

void loadCanvas(const JsonAt& at, EffectContext& fx) {
  at.onlyKeys({"entity", "layer", "blitMaterial", "brush", "validArea", "caches", "stroke"});
  CanvasSetup setup;
  JsonAt entityAt = at["entity"];
  setup.entity = fx.scene().find(entityAt.text());
  if (!setup.entity)
    entityAt.fail("the name of an entity of the package (\"" + entityAt.text() + "\" is not one)");
  setup.layer = loadLayer(at, fx);
  setup.blitMaterial = materialNamed(at["blitMaterial"], fx);
  setup.brush = loadBrush(at["brush"], fx);
  if (auto a = at.opt("validArea")) setup.validArea = loadBox(*a);
  if (auto c = at.opt("caches")) {
    c->onlyKeys({"undo", "redo"});
    if (auto u = c->opt("undo")) setup.undoCache = u->boolean();
    if (auto r = c->opt("redo")) setup.redoCache = r->boolean();
  }

  JsonAt strokeAt = at["stroke"];
  strokeAt.onlyKeys({"module", "class", "properties"});
  auto [module, cls] = fx.resolveClass(strokeAt["module"], strokeAt["class"]);
  // Makes an instance only to test its type and drops it at once. A wrong class is thus reported
  // at load, with its place, instead of giving null hooks when a stroke begins.
  if (!dynamic_cast<StrokeController*>(cls->make().get()))
    strokeAt["class"].fail("a stroke controller class");
  ValueMap props;
  if (auto p = strokeAt.opt("properties"))
    props = storedProperties(*p, *cls, fx.images, fx.warnings);

  // Materials that no renderer holds are traced under the canvas entity.
  for (Material* m : {setup.blitMaterial, setup.brush.material})
    if (m->entityName().empty()) m->setEntityName(setup.entity->name());

  // Must stay above addCanvas, which takes `setup` and `props` by move.
  fx.setExtension(std::make_shared<CanvasDescription>(
      CanvasDescription{setup.entity->name(), setup.layer->name(), setup.layer->width(),
                        setup.layer->height(), module, cls, props}));

  Scene& scene = fx.scene();
  // Canvases of one scene share the system. The frame stage is added only along with it; one stage
  // per canvas would run brush->frame several times a frame.
  auto* brush = scene.service<BrushSystem>();
  if (!brush) {
    brush = &scene.addService(std::make_unique<BrushSystem>(scene));
    fx.addFrameStage(EffectContext::FramePhase::Render, [brush](double dt) { brush->frame(dt); });
  }
  StrokeCanvas& canvas = brush->addCanvas(
      std::move(setup), strokeHooksFactory(*cls, module, std::move(props), fx.includer()));
  // Runs long after loadCanvas has returned, so the canvas must keep its address. With 3 requests
  // waiting, 1 of them history, the text starts "1 undo or redo request and 2 stroke input
  // requests were"; the verb follows the total.
  fx.addEndCheck([&canvas]() -> std::string {
    const std::size_t all = canvas.waitingRequests(), history = canvas.waitingHistoryRequests();
    if (all == 0) return "";
    auto count = [](std::size_t n, const char* what) {
      return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    // Stroke input queued behind an undo is lost with it: said too, not only the undo.
    std::string text = history ? count(history, "undo or redo request") : "";
    if (all > history)
      text += (history ? " and " : "") + count(all - history, "stroke input request");
    const char* verb = all == 1 ? "was" : "were";
    return text + " " + verb + " still waiting for a frame when the run ended and " + verb +
           " not applied";
  });
}

}  // namespace

StrokeHooksFactory strokeHooksFactory(const ClassEntry& cls, std::string module,
                                      ValueMap properties, const ModuleIncluder* includer) {
  // `cls` and `includer` are borrowed and must outlive the factory. It owns its module name and
  // properties, since it is called again for later strokes.
  return [&cls, module = std::move(module), properties = std::move(properties),
          includer](Stroke& stroke) -> std::unique_ptr<StrokeHooks> {
    if (!stroke.entity()) return nullptr;
    auto script = std::make_unique<Script>();
    script->module = module;
    script->className = cls.name;
    // A new instance for each stroke, so field values do not carry over from the one before.
    script->instance = newInstance(cls, true);
    auto* ctl = dynamic_cast<StrokeController*>(script->instance.get());
    // Tested before the component is added, so a wrong class leaves nothing behind on the entity.
    if (!ctl) return nullptr;
    auto* hc = stroke.entity()->add(std::make_unique<HostComponent>());
    hc->setIncluder(includer);
    for (const auto& [k, v] : properties) {
      hc->properties().set(k, v);
      ctl->setField(k, v);
    }
    // A texture stroke's own coverage takes the place of any stored one.
    if (stroke.coverage()) hc->properties().set("StrokeTexture", Value(stroke.coverage()));
    // `ctl` stays valid after this move: the instance itself does not move, only the ownership of
    // its script, which passes to the component.
    hc->setScript(std::move(script));
    return std::make_unique<StrokeHookAdapter>(*hc, *ctl, cls.name);
  };
}

void addCanvasSection(Catalog& catalog) {
  catalog.addSection("canvas", {loadCanvas, describeCanvas, printCanvas});
}

}  // namespace fxkit
