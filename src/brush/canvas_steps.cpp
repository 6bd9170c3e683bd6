/*
 * Turns scenario steps into calls on the stroke canvas. Each parser checks its keys and values up
 * front, looks up the canvas where it needs one, and returns an action holding the checked values;
 * the action runs later with the StepContext. Bad input therefore fails while the step is parsed,
 * and only what depends on the run is reported by the action: a refused stroke throws, while a
 * failed snapshot write joins the run's failures.
 */
#include "brush/canvas_steps.h"

#include "brush/canvas_section.h"
#include "engine/assets/assets.h"
#include "engine/brush/brush_system.h"
#include "engine/assets/png_file.h"
#include "engine/assets/snapshot_look.h"

namespace fxkit {

namespace {

// Parsers keep the address of the returned canvas in their actions, so it must outlive them. The
// final dereference relies on fail() not returning.
StrokeCanvas& canvasOf(const JsonAt& at, EffectContext& fx) {
  auto* brush = fx.scene().service<BrushSystem>();
  if (!brush || !brush->canvas()) at.fail("a step for a package with a \"canvas\" section");
  return *brush->canvas();
}

// A touch point: normalised image coordinates from 0 to 1.
Vec2 pointOf(const JsonAt& at) {
  if (at.arraySize() != 2) at.fail("a point [x, y] of numbers from 0 to 1");
  double v[2];
  for (std::size_t i = 0; i < 2; ++i) {
    v[i] = at.at(i).number();
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // Both ends are allowed: 0 and 1 pass, 1.01 does not.
    if (!(v[i] >= 0 && v[i] <= 1)) at.at(i).fail("a number from 0 to 1");
  }
  return {v[0], v[1]};
}

// `{undo: false}` is an error rather than a step that does nothing.
void requireTrue(const JsonAt& at) {
  if (!at.boolean()) at.fail("true");
}

// `place` names the step in messages: a failed write fails the run.
void snapshot(StepContext& c, const std::string& file, std::optional<SnapshotLook> as,
              const std::string& place) {
  Scene& scene = c.fx.scene();
  auto* brush = scene.service<BrushSystem>();
  // With a canvas the picture is its layer; otherwise it is the scene's final output, so the step
  // also works for packages without one.
  const TexturePtr& tex = brush && brush->canvas() ? brush->canvas()->layer() : scene.render().output();
  const std::vector<std::uint8_t> pixels = scene.render().readPixels(*tex);
  std::string error;
  if (!file.empty()) {
    const SnapshotLook look = as.value_or(c.snapshotsAs);
    // Rgba writes the pixels as read; any other look is a converted copy, which leaves `pixels`
    // unchanged for the digest.
    const bool written =
        look == SnapshotLook::Rgba
            ? writePngUnder(c.dir, file, tex->width(), tex->height(), pixels,
                            &scene.assets().filesRead(), &error)
            : writePngUnder(c.dir, file, tex->width(), tex->height(), lookedAs(pixels, look),
                            &scene.assets().filesRead(), &error);
    // The failure is recorded, not thrown, so the trace record below still goes out and carries
    // the error.
    if (!written) c.failures.push_back(place + ": " + error);
  }
  if (!scene.trace().wants(TraceOp::Snapshot)) return;
  TraceRecord r{"snapshot", {}};
  r.add("texture", tex->name()).add("width", tex->width()).add("height", tex->height());
  // The digest covers the pixels as read, so it does not change with the look chosen for the file.
  r.add("digest", pixelDigest(tex->width(), tex->height(), pixels));
  if (!file.empty()) r.add("file", file);
  if (!error.empty()) r.add("error", error);
  scene.trace().emit(r);
}

// A step that hands the canvas one touch point.
StepParser pointStep(const char* key, void (StrokeCanvas::*act)(Vec2)) {
  // The parser keeps `key` as a bare pointer, so callers must pass a string that lives as long as
  // the parser, such as a literal. `{strokeMove: [0.5, 0.25]}` ends as a call of move with (0.5,
  // 0.25).
  return [key, act](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({key});
    StrokeCanvas* canvas = &canvasOf(step, fx);
    Vec2 p = pointOf(step[key]);
    return [canvas, act, p](StepContext&) { (canvas->*act)(p); };
  };
}

// A step written `{key: true}` that asks the canvas for one thing.
StepParser requestStep(const char* key, void (StrokeCanvas::*act)()) {
  return [key, act](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({key});
    StrokeCanvas* canvas = &canvasOf(step, fx);
    requireTrue(step[key]);
    return [canvas, act](StepContext&) { (canvas->*act)(); };
  };
}

// The failure text in "subStrokeRender" spells this number out, so the two must change together.
constexpr int kMaxSegmentIndex = 1000000;

// Only known when a begin step runs: how many strokes began since the last frame.
LoadError tooManyStrokes(const std::string& file, const std::string& place) {
  return LoadError(file, place,
                   "at most " + std::to_string(StrokeCanvas::kMaxPendingStrokes) +
                       " strokes begun between two frames (a frame draws them and frees what they hold)");
}

}  // namespace

void addBrushSteps(StepRegistry& reg) {
  reg.add("strokeBegin", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"strokeBegin"});
    StrokeCanvas* canvas = &canvasOf(step, fx);
    Vec2 p = pointOf(step["strokeBegin"]);
    // Not built with pointStep, because the result of begin() has to be tested. File and path are
    // copied into the action for the error it may throw when it runs.
    return [canvas, p, file = step.file(), place = step.path()](StepContext&) {
      if (!canvas->begin(p)) throw tooManyStrokes(file, place);
    };
  });
  // A texture stroke: the recognised object's image over its box.
  reg.add("recognition", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"recognition"});
    StrokeCanvas* canvas = &canvasOf(step, fx);
    JsonAt at = step["recognition"];
    at.onlyKeys({"texture", "box"});
    DeferredValue texture = stepImage(at["texture"], fx.images, true);
    const Box box = loadBox(at["box"]);
    return [canvas, texture = std::move(texture), box, file = step.file(), place = step.path()](StepContext&) {
      // The image is made when the step runs, not when it is parsed, and before the canvas can
      // refuse the stroke.
      if (!canvas->beginTexture(box, texture.make().sharedImage())) throw tooManyStrokes(file, place);
    };
  });
  reg.add("subStrokeRender", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"subStrokeRender"});
    StrokeCanvas* canvas = &canvasOf(step, fx);
    JsonAt at = step["subStrokeRender"];
    at.onlyKeys({"from", "to", "needCache"});
    int range[2];
    for (int i = 0; i < 2; ++i) {
      JsonAt n = at[i == 0 ? "from" : "to"];
      range[i] = n.integer();
      if (range[i] < 0 || range[i] > kMaxSegmentIndex) n.fail("a segment index from 0 to 1000000");
    }
    // Equal indices pass: from 3 to 3 is accepted, from 4 to 3 fails and the message points at
    // "to".
    if (range[0] > range[1]) at["to"].fail("a segment index not below \"from\"");
    const bool needCache = at.opt("needCache") ? at["needCache"].boolean() : false;
    return [canvas, from = range[0], to = range[1], needCache](StepContext&) {
      canvas->subStrokeRender(from, to, needCache);
    };
  });
  reg.add("strokeMove", pointStep("strokeMove", &StrokeCanvas::move));
  reg.add("strokeEnd", requestStep("strokeEnd", &StrokeCanvas::end));
  reg.add("undo", requestStep("undo", &StrokeCanvas::undo));
  reg.add("redo", requestStep("redo", &StrokeCanvas::redo));
  reg.add("snapshot", [](const JsonAt& step, EffectContext&) -> StepAction {
    step.onlyKeys({"snapshot"});
    JsonAt s = step["snapshot"];
    s.onlyKeys({"file", "as"});
    std::string file;
    // Left empty when the step has no "as"; the run's own default, snapshotsAs, is then applied at
    // the time of the snapshot.
    std::optional<SnapshotLook> as;
    if (auto a = s.opt("as")) {
      as = snapshotLookNamed(a->text());
      if (!as) a->fail(kSnapshotLooks);
    }
    if (auto f = s.opt("file")) {
      file = f->text();
      // Checked while parsing, so a path that leaves the folder stops the scenario before the step
      // runs. Without "file" nothing is written and only the trace sees the snapshot.
      if (auto problem = relativePathProblem(file))
        f->fail("a path relative to the scenario's folder that stays inside it (" + *problem + ")");
    }
    return [file, as, place = step.file() + ": at " + step.path()](StepContext& c) {
      snapshot(c, file, as, place);
    };
  });
}

}  // namespace fxkit
