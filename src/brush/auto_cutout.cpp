/*
 * Runs one stroke from raw coverage to a matted cutout. startMember resets the state and prepares
 * the matting node, onStrokeUpdate grows the stroke or replays history, and onStrokeRender
 * composites. Once the input has ended, feed() gives the node the coverage and fetchMatting()
 * looks for the mask, which it does only after onStrokeFinish has set strokeFinished. When the
 * mask has been composited the crops are made, and onStrokeRealFinish then lets the drawing
 * resources go; that order must hold, as the crops need them.
 */
#include "brush/auto_cutout.h"

#include <algorithm>
#include <cmath>

#include "brush/matting_names.h"
#include "engine/brush/box_util.h"
#include "engine/services/algorithm_graph.h"

namespace fxkit {

namespace {
// Needs static storage: a stroke keeps a reference to its entry, and autoCutoutMembers() returns a
// span over the table.
constexpr AutoCutoutMember kMembers[] = {
    {.id = "auto-cutout", .modelName = ""},
    {.id = "auto-cutout-new-model", .modelName = "zr_interactive_matting"},
};
constexpr Color kTransparent{0, 0, 0, 0};
constexpr int kInputSlot = 1;
// Feeds of one stroke count 0 to 6; the next reinitialises the matting.
constexpr int kStepWrap = 7;

std::string boxText(const Box& b) {
  auto n = [](double v) { return std::to_string(v); };
  return "{min = {" + n(b.min.x) + ", " + n(b.min.y) + ", " + n(b.min.z) + "}, max = {" + n(b.max.x) + ", " +
         n(b.max.y) + ", " + n(b.max.z) + "}}";
}

// The mask's alpha on every channel: a grey mask is its own alpha.
std::vector<std::uint8_t> maskPixels(const ImageBuffer& img) {
  const std::size_t n = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
  std::vector<std::uint8_t> out(n * 4, 0);
  // With 2 or 4 channels the last one is the alpha; otherwise the first is taken. So c = 4 reads
  // byte i * 4 + 3, and c = 1 reads byte i.
  const int c = img.channels, from = (c == 2 || c == 4) ? c - 1 : 0;
  for (std::size_t i = 0; i < n && (i + 1) * c <= img.pixels.size(); ++i)
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, img.pixels[i * c + from]);
  return out;
}
}  // namespace

const ClassInfo& AutoCutoutStroke::classInfo() {
  static const ClassInfo info{"stroke_lua", {}, {}};
  return info;
}

void AutoCutoutStroke::bindFields(FieldBinder& b) {
  GeneratedStroke::bindFields(b);
  b("strokeFinished", strokeFinished);
  b("activeCount", activeCount);
}

Vec2 AutoCutoutStroke::getAlgorithmProperSize(double w, double h) {
  if (w == 0 || h == 0) return {w, h};
  // 1920 × 1080 gives 455.11 × 256, and 1080 × 1920 gives 256 × 455.11; a square falls to the last
  // line and gives 256 × 256.
  if (w > h) return {w * 256 / h, 256};
  return {256, h * 256 / w};
}

void AutoCutoutStroke::expandBBox(Box& box, double minX, double minY, double maxX, double maxY) {
  box.min.x = std::min(box.min.x, minX);
  box.min.y = std::min(box.min.y, minY);
  box.max.x = std::max(box.max.x, maxX);
  box.max.y = std::max(box.max.y, maxY);
}

bool AutoCutoutStroke::intersects(const Box* a, const Box* b) {
  if (!a || !b) return false;
  // Strictly less, so ranges that share an end are not apart: 0..2 and 2..5 meet, 0..2 and 3..5 do
  // not. Being apart on one axis, z included, is enough.
  auto apart = [](double aMin, double aMax, double bMin, double bMax) { return aMax < bMin || bMax < aMin; };
  return !apart(a->min.x, a->max.x, b->min.x, b->max.x) && !apart(a->min.y, a->max.y, b->min.y, b->max.y) &&
         !apart(a->min.z, a->max.z, b->min.z, b->max.z);
}

double AutoCutoutStroke::threshold(double n) {
  // `u` maps 800..6400 to 0..1 and is held there: the result is 0.375 up to 800, 0.4296875 at 3600
  // (u = 0.5) and 0.484375 from 6400 on.
  const double u = std::clamp((n - 800) / (6400 - 800), 0.0, 1.0);
  return 3.0 / 8 * (1 - u) + 31.0 / 64 * u;
}

int AutoCutoutStroke::counter() const {
  const KeyValueTable* t = table_;
  const std::optional<double> c = t ? t->get(matting::kStepCount).asNumber() : std::nullopt;
  // -1 stands for "no count" and makes feed() reinitialise the matting. The finite test must come
  // before the cast: casting a NaN or an infinity to int is undefined.
  return c && std::isfinite(*c) ? static_cast<int>(*c) : -1;
}

void AutoCutoutStroke::startMember(HostComponent& comp, StrokeCanvas& canvas) {
  canvas_ = &canvas;
  mattingTex.reset();
  maskTex.reset();
  strokeFinished = false;
  activeCount = 0;
  Entity* e = canvas.entity();
  table_ = e ? e->get<KeyValueTable>() : nullptr;
  if (e && !table_) table_ = e->add(std::make_unique<KeyValueTable>());
  // The table may already be on the entity from an earlier stroke, so the count is put back here:
  // this stroke's first feed then reinitialises the matting.
  if (table_) table_->set(matting::kStepCount, -1);
  AlgorithmGraph& graph = algorithmGraph(comp.scene());
  graph.enableNode(matting::kGraph, matting::kNode);
  graph.setNodeInt(matting::kGraph, matting::kNode, matting::kReinit, 0);
  if (!member_.modelName.empty())
    graph.setNodeString(matting::kGraph, matting::kNode, matting::kModelName, member_.modelName);
}

void AutoCutoutStroke::onStrokeUpdate(HostComponent& comp, double) {
  if (!handover.stroke) return;
  DirtyState state = handover.stroke->dirtyState();
  const bool finished = handover.stroke->finished();
  // Once strokeFinished is set this branch is skipped, so a mask already fetched is not dropped
  // here. Until then kReinit goes back to 0, taking back the 1 a feed may have set.
  if (state == DirtyState::Grown && !strokeFinished) {
    algorithmGraph(comp.scene()).setNodeInt(matting::kGraph, matting::kNode, matting::kReinit, 0);
    mattingTex.reset();
    state = updateGrown(finished, false);
  } else if (state == DirtyState::Undo || state == DirtyState::Redo) {
    state = updateHistory(state, finished);
    // The count moves only for a finished stroke, and by the state updateHistory returned: from 3,
    // Undo stores 2 and any other state 4.
    if (finished)
      if (table_) table_->set(matting::kStepCount, counter() + (state == DirtyState::Undo ? -1 : 1));
  }
  endUpdate(state);
}

void AutoCutoutStroke::fetchMatting(Scene& scene) {
  const AlgorithmResult* r = algorithmGraph(scene).result(scene.effectName, matting::kNode, 0);
  const ImageBuffer* mask = r ? r->image(matting::kMask) : nullptr;
  if (!mask || mask->width < 1 || mask->height < 1) {
    log(LogLevel::Error, "onStrokeRender mattingResult is nil.");
    mattingTex.reset();
    return;
  }
  if (!mattingTex || mattingTex->width() != mask->width || mattingTex->height() != mask->height)
    mattingTex = scene.render().textures().create({.name = "mattingTex", .width = mask->width, .height = mask->height});
  scene.render().driver().upload(*mattingTex, maskPixels(*mask));
  if (r->box) {
    const Box& b = *r->box;
    // Both boxes grow because onStrokeRender composites over one or the other, and the mask may
    // reach past what was painted. strokeBBox also becomes the stroke's own box at the real
    // finish.
    expandBBox(segment.strokeBBox, b.min.x, b.min.y, b.max.x, b.max.y);
    expandBBox(segment.dirtyRect, b.min.x, b.min.y, b.max.x, b.max.y);
  }
}

void AutoCutoutStroke::feed(Scene& scene) {
  AlgorithmGraph& graph = algorithmGraph(scene);
  const Vec2 size = getAlgorithmProperSize(segment.outputTex->width(), segment.outputTex->height());
  // The working size is fractional: the mask takes it rounded.
  const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
  if (w > 0 && h > 0 && (!maskTex || maskTex->width() != w || maskTex->height() != h))
    maskTex = renderTexture(scene, "maskTex", w, h);
  if (!maskTex) {
    log(LogLevel::Error, "onStrokeRender() maskTex is nil");
    return;
  }
  if (!wholeMesh_) {
    wholeMesh_ = std::make_shared<Mesh>("maskMesh");
    buildBoxMesh(*wholeMesh_, {{-1, -1, 0}, {1, 1, 0}}, BoxCover::Whole, BoxCover::Whole);
  }
  PropertyBlock block;
  block.setTexture("_MainTex", segment.outputTex);
  // Recorded only: the shrunk coverage reaches maskTex when onStrokeRender submits the buffer,
  // after the graph has been given the texture.
  segment.renderCmd->setRenderTarget(maskTex);
  segment.renderCmd->drawMesh(wholeMesh_, segment.stModel, handover.blitMaterial, 0, 0, &block);
  int c = counter();
  // With 6 stored, the node gets 6 and the table 7; the next feed finds 7, asks for a reinit,
  // passes -1 and stores 0. A new stroke's -1 goes the same way.
  if (c <= -1 || c >= kStepWrap) {
    graph.setNodeInt(matting::kGraph, matting::kNode, matting::kReinit, 1);
    c = -1;
  }
  graph.setNodeInt(matting::kGraph, matting::kNode, matting::kStepCount, c);
  graph.setInput(kInputSlot, maskTex);
  if (table_) table_->set(matting::kStepCount, c + 1);
}

void AutoCutoutStroke::onStrokeRender(HostComponent& comp, const TexturePtr& target) {
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd) return;
  Scene& scene = comp.scene();
  DirtyState state = handover.stroke->dirtyState();
  bool finished = handover.stroke->finished();
  if (state == DirtyState::Unchanged && crops.cacheFlag) return;
  Material* brush = handover.renderMaterial;
  if (state == DirtyState::Grown && segment.strokeMesh && segment.outputTex && segment.targetCache &&
      segment.rectMesh && brush) {
    CommandBuffer& cmd = *segment.renderCmd;
    // Only segment 0 clears the coverage; later segments draw over it, so the stroke builds up in
    // outputTex.
    if (segment.subMeshIndex == 0) {
      cmd.setRenderTarget(segment.outputTex);
      cmd.clearRenderTarget(kTransparent);
      // A one-segment stroke draws segment 0 again while it waits: the layer saved first stays.
      if (activeCount < 1) cmd.copyTexture(target, segment.targetCache);
    }
    if (strokeFinished) fetchMatting(scene);
    // The first composite is the raw stroke even if a mask is there, as activeCount is still 0
    // then.
    if (mattingTex && activeCount >= 1) {
      brush->setInt("maskMode", 1);
      brush->setFloat("threshold", threshold(std::max(mattingTex->width(), mattingTex->height())));
      cmd.setGlobalTexture("strokeTexture", mattingTex);
      state = DirtyState::Cached;
      handover.stroke->setFinished(true);
    } else {
      brush->setInt("maskMode", 0);
      cmd.setRenderTarget(segment.outputTex);
      cmd.drawMesh(segment.strokeMesh, segment.stModel, brush, segment.subMeshIndex, 0);
      cmd.setGlobalTexture("strokeTexture", segment.outputTex);
      const Box& area = canvas_->validArea();
      const bool overlap = intersects(&handover.stroke->boundingBox(), &area);
      // The input has ended but no mask is in use yet. The state stays Grown so that the stroke
      // still counts as changed, and clearing the local `finished` holds back the crops below.
      if (finished && overlap) {
        state = DirtyState::Grown;
        finished = false;
        feed(scene);
      } else {
        maskTex.reset();
        algorithmGraph(scene).setInput(kInputSlot, nullptr);
        if (!overlap)
          log(LogLevel::Warning, "onStrokeRender() Not intersect, strokeBBox: " + boxText(handover.stroke->boundingBox()) +
                                     " canvasValidArea: " + boxText(area));
      }
    }
    // A finished stroke is composited over its whole box, since the mask can change any part of
    // it; before that the dirty part is enough.
    Box& box = finished ? segment.strokeBBox : segment.dirtyRect;
    alignBox(box, handover.halfResolution);
    buildBoxMesh(*segment.rectMesh, box, BoxCover::Box, BoxCover::Box);
    // Composites from the layer saved at the first segment, not from what `target` holds now, so
    // repeated renders do not pile the stroke up on itself.
    cmd.setGlobalTexture("layerTexture", segment.targetCache);
    cmd.setRenderTarget(target);
    cmd.drawMesh(segment.rectMesh, segment.stModel, brush, 0, 1);
    scene.render().submit(cmd);
    ++activeCount;
  }
  if (state == DirtyState::Undo || state == DirtyState::Redo || state == DirtyState::Cached) {
    fetchCrop(state);
    state = DirtyState::Unchanged;
  }
  if (finished) {
    // makeCrops must come before onStrokeRealFinish, which drops the matting texture and the
    // drawing resources. Setting cacheFlag keeps a later render from doing this again.
    if (!crops.cacheFlag && mattingTex) {
      makeCrops(scene, target);
      state = DirtyState::Cached;
      crops.cacheFlag = true;
      onStrokeRealFinish(scene);
    } else if (crops.cacheTex) {
      drawCropBack(scene, target);
      state = DirtyState::Cached;
    }
  }
  handover.stroke->setDirtyState(state);
}

void AutoCutoutStroke::onStrokeRealFinish(Scene& scene) {
  if (handover.entity) {
    handover.entity->remove(handover.processor);
    handover.entity->remove(handover.generator);
  }
  crops.cacheMesh = std::make_shared<Mesh>("cacheMesh");
  buildBoxMesh(*crops.cacheMesh, segment.strokeBBox, BoxCover::Box, BoxCover::Whole);
  // The stroke box now holds the matting's box: the history draws the crops back over it.
  handover.stroke->setBoundingBox(segment.strokeBBox);
  releaseDrawing();
  mattingTex.reset();
  maskTex.reset();
  wholeMesh_.reset();
  canvas_ = nullptr;
  strokeFinished = false;
  activeCount = 0;
  algorithmGraph(scene).setInput(kInputSlot, nullptr);
}

std::span<const AutoCutoutMember> autoCutoutMembers() { return kMembers; }

}  // namespace fxkit
