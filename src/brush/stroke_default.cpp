/*
 * Draws a pen stroke into the canvas layer segment by segment and keeps crops so that it can be
 * drawn back later. Without a complete mesh generator the same class draws a given texture
 * instead. Start picks the path and makes the resources, update works out what changed, render
 * records it and finish closes the stroke; between calls they share the stroke's dirty state and
 * the segment and crop members. Sub-stroke rendering bypasses update and render, drawing a range
 * of segments directly with the same work textures.
 */
#include "brush/stroke_default.h"

#include "engine/brush/box_util.h"

namespace fxkit {

namespace {
constexpr Color kTransparent{0, 0, 0, 0};

// The stroke's start point: where its first sample lies.
void setStart(Material* brush, const Mesh& mesh) {
  if (!brush || mesh.positions.empty()) return;
  const Vec3& p = mesh.positions.front();
  brush->setVec2("start", {p.x, p.y});
}

// Uses the same helper as the crop sizes, so whole layers and crops round alike.
int pixels(double v) { return pixelExtent(0, v, 1); }

// A missing texture counts as the wrong size, so one test covers both first use and a changed
// resolution.
bool sized(const TexturePtr& t, int w, int h) { return t && t->width() == w && t->height() == h; }

// The "clearRT" switch of the scene's "Graffiti_pen" table: every range starts afresh.
bool clearRT(Scene& scene) {
  const Entity* pen = scene.find("Graffiti_pen");
  const auto* table = pen ? pen->get<KeyValueTable>() : nullptr;
  return table && table->get("clearRT") == Value(true);
}
}  // namespace

const ClassInfo& StrokeDefault::classInfo() {
  static const ClassInfo info{
      "stroke_default", {}, FormBClass{kScriptComponentType, {{.name = "StrokeTexture", .type = "Texture", .textureSlot = true}}, {}}};
  return info;
}

void StrokeDefault::bindFields(FieldBinder& b) {
  GeneratedStroke::bindFields(b);
  b("passNum", passNum);
  b("incUVNum", incUVNum);
}

void StrokeDefault::onStrokeStart(HostComponent& comp, Stroke& s, StrokeCanvas& canvas) {
  // Kept because onStrokeFinish gets no component to take a log from.
  logger_ = &comp.log();
  takeHandover(s, canvas);
  // Half a pair is no use: if either part is missing, both are cleared and the stroke becomes a
  // texture stroke. The flag set here also picks the path in onStrokeFinish.
  if (!handover.processor || !handover.generator) {
    textureStroke_ = true;
    handover.processor = nullptr;
    handover.generator = nullptr;
    startTextureStroke(comp, s, canvas);
    return;
  }
  Material* m = handover.renderMaterial;
  // Without a material the stroke counts as single-pass, and createResources is told so below.
  passNum = m ? m->passCount() : 1;
  if (m) {
    m->setVec2("resolution", handover.resolution);
    m->setFloat("baseResolution", handover.config->baseResolution);
  }
  setStrokeSize();
  incUVNum = 0;
  createResources(comp.scene(), passNum > 1);
  segment.renderCmd = std::make_unique<CommandBuffer>("brush_render_cmd");
  crops.cacheCmd = std::make_unique<CommandBuffer>("brush_cache_cmd");
  // The crops bind their source only as the global "_MainTex".
  segment.block1.reset();
  segment.block2.reset();
  segment.strokeBBox = Box{};
}

void StrokeDefault::onStrokeUpdate(HostComponent&, double) {
  if (external()) return updateTextureStroke();
  if (!handover.stroke) return;
  DirtyState state = handover.stroke->dirtyState();
  const bool finished = handover.stroke->finished();
  if (state == DirtyState::Undo || state == DirtyState::Redo)
    state = updateHistory(state, finished);
  if (state == DirtyState::Grown) {
    const int before = segment.subMeshIndex;
    state = updateGrown(finished, true);
    // The mesh holds every segment so far: four texture coordinates per quad of it.
    if (segment.subMeshIndex > before && segment.strokeMesh)
      incUVNum += static_cast<int>(segment.strokeMesh->positions.size() / 4);
  }
  endUpdate(state);
}

// Adds the current segment to the layer. With two passes, coverage gathers in outputTex, the dirty
// box is reset to the layer from before the stroke, and pass 1 lays the whole coverage over it.
// Without that reset, each segment would composite again over the result of the last one.
void StrokeDefault::recordPenSegment(HostComponent& comp, const TexturePtr& target) {
  if (!segment.strokeMesh || !segment.targetCache) return;
  // If either the coverage texture or the box mesh is missing, the segment is drawn straight to
  // the target with pass 0.
  const bool twoPass = passNum > 1 && segment.outputTex && segment.rectMesh;
  CommandBuffer& cmd = *segment.renderCmd;
  Material* brush = handover.renderMaterial;
  if (twoPass) buildBoxMesh(*segment.rectMesh, segment.dirtyRect, BoxCover::Box, BoxCover::Box);
  // Only the first segment saves the layer, and it must do so before anything is drawn to the
  // target; a later copy would already contain the stroke.
  if (segment.subMeshIndex == 0) {
    setStart(brush, *segment.strokeMesh);
    if (twoPass) {
      cmd.setRenderTarget(segment.outputTex);
      cmd.clearRenderTarget(kTransparent);
    }
    // Whatever the pass count: the undo crop holds the layer before the stroke.
    cmd.copyTexture(target, segment.targetCache);
  }
  if (twoPass) {
    cmd.setRenderTarget(segment.outputTex);
    cmd.drawMesh(segment.strokeMesh, segment.stModel, brush, segment.subMeshIndex, 0);
    TexturePtr given = strokeTextureOf(comp);
    cmd.setGlobalTexture("layerTexture", segment.targetCache);
    // A texture given by the component replaces the drawn coverage in the composite, though the
    // segment is still drawn into outputTex.
    cmd.setGlobalTexture("strokeTexture", given ? given : segment.outputTex);
    cmd.setRenderTarget(target);
    cmd.setGlobalTexture("_MainTex", segment.targetCache);
    cmd.drawMesh(segment.rectMesh, segment.stModel, handover.blitMaterial, 0, 0);
    cmd.drawMesh(segment.rectMesh, segment.stModel, brush, 0, 1);
  } else {
    cmd.setRenderTarget(target);
    cmd.drawMesh(segment.strokeMesh, segment.stModel, brush, segment.subMeshIndex, 0);
  }
  comp.scene().render().submit(cmd);
}

void StrokeDefault::drawTexture() {
  // The box is taken once, on the first draw; the existing mesh then marks it as done. Only pass 1
  // is drawn, since there is no generated mesh for pass 0.
  if (!segment.rectMesh) {
    segment.dirtyRect = handover.stroke->boundingBox();
    segment.rectMesh = std::make_shared<Mesh>("rectMesh");
    buildBoxMesh(*segment.rectMesh, segment.dirtyRect, BoxCover::Box, BoxCover::Box);
  }
  segment.renderCmd->setGlobalTexture("layerTexture", segment.targetCache);
  segment.renderCmd->drawMesh(segment.rectMesh, segment.stModel, handover.renderMaterial, 0, 1);
}

void StrokeDefault::onStrokeRender(HostComponent& comp, const TexturePtr& target) {
  if (external())
    return renderTextureStroke(comp, target, [this] { drawTexture(); });
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd) return;
  DirtyState state = handover.stroke->dirtyState();
  const bool finished = handover.stroke->finished();
  // An unchanged stroke without crops must go on, because it may have finished since the last
  // frame and still need them.
  if (state == DirtyState::Unchanged && crops.cacheFlag) return;
  if (state == DirtyState::Grown) recordPenSegment(comp, target);
  // Gets the state as update left it, so it has to come before the reset on the next line.
  fetchCrop(state);
  state = DirtyState::Unchanged;
  if (finished) {
    // The crops are made once, after the last segment has been recorded, so they include it. A
    // stroke loaded from a context skips this and can only draw back a crop it already has.
    if (!crops.cacheFlag && !handover.stroke->loadedFromContext()) {
      makeCrops(comp.scene(), target);
      state = DirtyState::Cached;
      crops.cacheFlag = true;
    } else if (crops.cacheTex) {
      if (crops.cacheMesh) drawCropBack(comp.scene(), target);
      else log(LogLevel::Error, "stroke_default onStrokeRender self.cacheMesh is nil");
      state = DirtyState::Cached;
    }
  }
  handover.stroke->setDirtyState(state);
}

void StrokeDefault::onStrokeFinish() {
  if (textureStroke_) return closeStroke(segment.strokeBBox);
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd || !handover.config) return;
  log(LogLevel::Info, "stroke_default onStrokeFinish");
  // Added once per stroke, here and not per segment: an index of 10 and a count of 3 give 13.
  handover.config->texCoordIndex += incUVNum;
  if (handover.entity) {
    handover.entity->remove(handover.processor);
    handover.entity->remove(handover.generator);
  }
  Box box = handover.stroke->boundingBox();
  // A loaded stroke keeps the box it came with; a drawn one takes the box gathered in
  // segment.strokeBBox.
  if (!handover.stroke->loadedFromContext()) {
    handover.stroke->setBoundingBox(segment.strokeBBox);
    box = segment.strokeBBox;
  }
  closeStroke(box);
}

// Draws segments startIndex to endIndex at once, with the materials of the stroke's canvas. With
// needCache it also stores the result as the stroke's texture and then clears the work textures it
// used.
void StrokeDefault::onSubStrokeRender(Stroke& s, const TexturePtr& target, int startIndex, int endIndex,
                                      bool needCache) {
  if (!handover.generator || !s.entity() || !target) return;
  Scene& scene = *s.entity()->scene();
  const bool fresh = clearRT(scene);
  StrokeCanvas& canvas = s.canvas();
  Material* brush = canvas.brushConfig().material;
  Material* blit = canvas.blitMaterial();
  const int passes = brush ? brush->passCount() : 1;
  auto* generator = s.entity()->get<BrushMeshGenerator>();
  if (!generator || !brush) return;
  const Vec2 half{s.resolution().x * 0.5, s.resolution().y * 0.5};
  const int w = pixels(s.resolution().x), h = pixels(s.resolution().y);
  if (!sized(segment.targetCache, w, h)) segment.targetCache = renderTexture(scene, "targetCache", w, h);
  if (!sized(segment.outputTex, w, h)) segment.outputTex = renderTexture(scene, "outputTex", w, h);
  // needCache swaps in a temporary coverage texture. Every way out after this point has to put the
  // kept one back.
  const TexturePtr kept = segment.outputTex;
  if (needCache) segment.outputTex = renderTexture(scene, "subStrokeTex", w, h);

  const std::shared_ptr<const Mesh> range = generator->rangeMesh(startIndex, endIndex, "rangeMesh");
  // Needed even when the range begins later, because the start point is that of the stroke, not of
  // the range.
  const std::shared_ptr<const Mesh> first = generator->rangeMesh(0, 0, "segmentMesh");
  if (!range || !first) {
    segment.outputTex = kept;
    return;
  }
  const Box dirty = range->subMesh(0)->bounds;
  s.setDirtyRect(dirty);

  CommandBuffer cmd("brush_substroke_render_cmd");
  // A range from 0 saves the layer anew. A range from 5 builds on the layer saved by an earlier
  // call, unless the switch is on, in which case it starts over as well.
  if (startIndex == 0 || fresh) {
    setStart(brush, *first);
    if (passes > 1) {
      cmd.setRenderTarget(segment.outputTex);
      cmd.clearRenderTarget(kTransparent);
    }
    cmd.copyTexture(target, segment.targetCache);
  }
  if (passes > 1) {
    // A cached range gets a box mesh of its own and leaves the shared one alone; otherwise the
    // shared mesh is reused, or created on first use.
    MeshPtr rect = needCache ? nullptr : segment.rectMesh;
    if (!rect) rect = std::make_shared<Mesh>("rectMesh");
    if (!needCache) segment.rectMesh = rect;
    buildBoxMesh(*rect, dirty, BoxCover::Box, BoxCover::Box);
    // The order matters: coverage first, then the saved layer back into the box, then pass 1 over
    // it.
    cmd.setRenderTarget(segment.outputTex);
    cmd.drawMesh(range, segment.stModel, brush, 0, 0);
    cmd.setGlobalTexture("layerTexture", segment.targetCache);
    cmd.setGlobalTexture("strokeTexture", segment.outputTex);
    cmd.setRenderTarget(target);
    cmd.setGlobalTexture("_MainTex", segment.targetCache);
    cmd.drawMesh(rect, segment.stModel, blit, 0, 0);
    cmd.drawMesh(rect, segment.stModel, brush, 0, 1);
  } else {
    cmd.setRenderTarget(target);
    cmd.drawMesh(range, segment.stModel, brush, 0, 0);
  }
  // Submitted before the crop commands, which read the finished target.
  scene.render().submit(cmd);

  if (needCache) {
    if (!crops.cropMesh) crops.cropMesh = std::make_shared<Mesh>("cropMesh");
    Box box = range->bounds();
    // The stroke keeps the exact box; only the local copy is aligned for the crop. For x from -0.5
    // to 0.5 at a width of 720, the extent below is computed from -0.5, 0.5 and 360.
    s.setBoundingBox(box);
    alignBox(box, half);
    buildBoxMesh(*crops.cropMesh, box, BoxCover::Whole, BoxCover::Box);
    const int cw = pixelExtent(box.min.x, box.max.x, half.x), ch = pixelExtent(box.min.y, box.max.y, half.y);
    if (!sized(s.strokeTexture(), cw, ch)) s.setStrokeTexture(renderTexture(scene, "strokeTexture", cw, ch));
    CommandBuffer cache("brush_substroke_cache_cmd");
    cache.setRenderTarget(s.strokeTexture());
    cache.setGlobalTexture("_MainTex", target);
    cache.drawMesh(crops.cropMesh, segment.stModel, blit, 0, 0);
    cache.setRenderTarget(segment.targetCache);
    cache.clearRenderTarget(kTransparent);
    cache.setRenderTarget(segment.outputTex);
    cache.clearRenderTarget(kTransparent);
    // The swap back waits until the temporary texture's clear is recorded; done earlier, the clear
    // would wipe the kept texture.
    segment.outputTex = kept;
    scene.render().submit(cache);
  }
}

}  // namespace fxkit
