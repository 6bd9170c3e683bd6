#include "brush/stroke_frame.h"

#include <string>

#include "engine/box_util.h"

namespace fxkit {

namespace {
constexpr Color kTransparent{0, 0, 0, 0};
constexpr std::string_view kNoNewSegment = "onStrokeUpdate() submesh is not increasing. self.subMeshIndex = ";
constexpr std::string_view kUnfinished = "onStrokeUpdate() stroke is unfinished.";

int pixels(double v) { return pixelExtent(0, v, 1); }
}  // namespace

void GeneratedStroke::bindFields(FieldBinder& b) {
  b("subMeshIndex", subMeshIndex);
  b("cacheFlag", cacheFlag);
}

void GeneratedStroke::log(LogLevel level, std::string_view message) const {
  if (logger_) logger_->log(level, logTag_, message);
}

void GeneratedStroke::takeHandover(Stroke& s, StrokeCanvas& canvas) {
  config = &canvas.brushConfig();
  blitMaterial = canvas.blitMaterial();
  stroke = &s;
  resolution = s.resolution();
  halfResolution = {resolution.x * 0.5, resolution.y * 0.5};
  undoTexCache = s.undoCache();
  redoTexCache = s.redoCache();
  entity = s.entity();
  processor = entity ? entity->get<BrushInputProcessor>() : nullptr;
  generator = entity ? entity->get<BrushMeshGenerator>() : nullptr;
  if (processor) {
    processor->setResolution(halfResolution);
    processor->setConfig(config);
  }
  if (generator) {
    generator->setResolution(halfResolution);
    generator->setConfig(config);
  }
  renderMaterial = config->material;
  if (renderMaterial) renderMaterial->setFloat("strokeSize", config->baseResolution * config->strokeSize.number);
}

void GeneratedStroke::createResources() {
  subMeshIndex = -1;
  cacheFlag = false;
  targetCache = makeRenderTexture("targetCache", pixels(resolution.x), pixels(resolution.y));
  outputTex = makeRenderTexture("outputTex", pixels(resolution.x), pixels(resolution.y));
  renderCmd = std::make_unique<CommandBuffer>();
  cacheCmd = std::make_unique<CommandBuffer>();
  stModel = Mat4::identity();
  rectMesh = std::make_shared<Mesh>("rectMesh");
  cropMesh = std::make_shared<Mesh>("cropMesh");
  block1 = std::make_unique<PropertyBlock>();
  block2 = std::make_unique<PropertyBlock>();
}

void GeneratedStroke::onStrokeStart(HostComponent& comp, Stroke& s, StrokeCanvas& canvas) {
  logger_ = &comp.log();
  takeHandover(s, canvas);
  createResources();
  startMember(comp, canvas);
}

DirtyState GeneratedStroke::updateGrown(bool finished, bool cacheWhenDone) {
  if (generator) strokeMesh = generator->mesh();
  const int n = strokeMesh ? strokeMesh->subMeshCount() - 1 : -1;
  if (subMeshIndex < n) {
    subMeshIndex = n;
    dirtyRect = strokeMesh->subMesh(n)->bounds;
    stroke->setDirtyRect(dirtyRect);
    strokeBBox = strokeMesh->bounds();
    stroke->setBoundingBox(strokeBBox);
    return DirtyState::Grown;
  }
  if (finished && n >= 0) return cacheWhenDone ? DirtyState::Cached : DirtyState::Grown;
  log(LogLevel::Warning, std::string(kNoNewSegment) + std::to_string(subMeshIndex));
  return DirtyState::Unchanged;
}

bool GeneratedStroke::segmentPending() const {
  const std::shared_ptr<const Mesh> mesh = generator ? generator->mesh() : strokeMesh;
  return mesh && mesh->subMeshCount() - 1 > subMeshIndex;
}

DirtyState GeneratedStroke::updateHistory(DirtyState state, bool finished) {
  if (finished) {
    stroke->setDirtyRect(strokeBBox);
    return state;
  }
  log(LogLevel::Error, kUnfinished);
  // The request took the place of a grown state: refusing it must not lose that segment.
  return segmentPending() ? DirtyState::Grown : DirtyState::Unchanged;
}

void GeneratedStroke::endUpdate(DirtyState state) {
  stroke->setDirtyState(state);
  if (renderCmd) renderCmd->clear();
  if (cacheCmd) cacheCmd->clear();
}

void GeneratedStroke::onStrokeUpdate(HostComponent&, double) {
  if (!stroke) return;
  DirtyState state = stroke->dirtyState();
  const bool finished = stroke->finished();
  if (state == DirtyState::Undo || state == DirtyState::Redo)
    state = updateHistory(state, finished);
  if (state == DirtyState::Grown) state = updateGrown(finished, true);
  endUpdate(state);
}

void GeneratedStroke::recordSegment(Scene& scene, const TexturePtr& target) {
  if (!strokeMesh || !outputTex || !targetCache || !rectMesh) return;
  buildBoxMesh(*rectMesh, dirtyRect, BoxCover::Box, BoxCover::Box);
  if (subMeshIndex == 0) {
    renderCmd->setRenderTarget(outputTex);
    renderCmd->clearRenderTarget(kTransparent);
    renderCmd->copyTexture(target, targetCache);
  }
  renderCmd->setRenderTarget(outputTex);
  renderCmd->drawMesh(strokeMesh, stModel, renderMaterial, subMeshIndex, 0);
  renderCmd->setGlobalTexture("layerTexture", targetCache);
  renderCmd->setGlobalTexture("strokeTexture", outputTex);
  renderCmd->setRenderTarget(target);
  renderCmd->drawMesh(rectMesh, stModel, renderMaterial, 0, 1);
  scene.submit(*renderCmd);
}

void GeneratedStroke::fetchCrop(DirtyState state) {
  if (state == DirtyState::Undo) {
    if (undoTexCache) cacheTex = undoTexCache->texture();
  } else if (state == DirtyState::Redo) {
    if (redoTexCache) cacheTex = redoTexCache->texture();
  } else if (state == DirtyState::Cached) {
    cacheTex.reset();
  }
}

void GeneratedStroke::makeCrops(Scene& scene, const TexturePtr& target) {
  alignBox(strokeBBox, halfResolution);
  if (cropMesh) buildBoxMesh(*cropMesh, strokeBBox, BoxCover::Whole, BoxCover::Box);
  const int w = pixelExtent(strokeBBox.min.x, strokeBBox.max.x, halfResolution.x);
  const int h = pixelExtent(strokeBBox.min.y, strokeBBox.max.y, halfResolution.y);
  struct Crop {
    TextureCache* cache;
    TexturePtr& tex;
    const char* name;
    PropertyBlock* block;
    TexturePtr source;
  };
  for (const Crop& c : {Crop{undoTexCache, undoTex, "undoTex", block1.get(), targetCache},
                        Crop{redoTexCache, redoTex, "redoTex", block2.get(), target}}) {
    if (!c.cache) continue;
    c.tex = makeRenderTexture(c.name, w, h);
    c.cache->setTexture(c.tex);
    cacheCmd->setRenderTarget(c.tex);
    if (c.block) c.block->setTexture("_MainTex", c.source);
    cacheCmd->setGlobalTexture("_MainTex", c.source);
    cacheCmd->drawMesh(cropMesh, stModel, blitMaterial, 0, 0, c.block);
  }
  scene.submit(*cacheCmd);
}

void GeneratedStroke::drawCropBack(Scene& scene, const TexturePtr& target) {
  PropertyBlock block;
  block.setTexture("_MainTex", cacheTex);
  renderCmd->setRenderTarget(target);
  renderCmd->drawMesh(cacheMesh, stModel, blitMaterial, 0, 0, &block);
  scene.submit(*renderCmd);
}

void GeneratedStroke::onStrokeRender(HostComponent& comp, const TexturePtr& target) {
  if (!stroke || !renderCmd || !cacheCmd) return;
  DirtyState state = stroke->dirtyState();
  const bool finished = stroke->finished();
  if (state == DirtyState::Unchanged && cacheFlag) return;
  if (state == DirtyState::Grown) recordSegment(comp.scene(), target);
  fetchCrop(state);
  state = DirtyState::Unchanged;
  if (finished) {
    if (!cacheFlag) {
      makeCrops(comp.scene(), target);
      state = DirtyState::Cached;
      cacheFlag = true;
    } else if (cacheTex) {
      drawCropBack(comp.scene(), target);
      state = DirtyState::Cached;
    }
  }
  stroke->setDirtyState(state);
}

void GeneratedStroke::releaseDrawing() {
  resolution = {};
  config = nullptr;
  entity = nullptr;
  processor = nullptr;
  generator = nullptr;
  targetCache.reset();
  outputTex.reset();
  undoTex.reset();
  redoTex.reset();
  strokeMesh.reset();
  rectMesh.reset();
  cropMesh.reset();
  block1.reset();
  block2.reset();
}

void GeneratedStroke::onStrokeFinish() {
  if (!stroke || !renderCmd || !cacheCmd) return;
  if (entity) {
    entity->remove(processor);
    entity->remove(generator);
  }
  cacheMesh = std::make_shared<Mesh>("cacheMesh");
  buildBoxMesh(*cacheMesh, strokeBBox, BoxCover::Box, BoxCover::Whole);
  releaseDrawing();
  // The recorded commands have run; they would otherwise keep what was dropped until the
  // next update empties them.
  renderCmd->clear();
  cacheCmd->clear();
}

}  // namespace fxkit
