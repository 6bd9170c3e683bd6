/*
 * Takes a generated stroke from its start hook to its finish. The start collects pointers from the
 * stroke and canvas and creates textures and command buffers; each update turns the newest submesh
 * into a dirty box and a state stored on the stroke, and the render that follows reads that state
 * to choose what to draw. Updates also empty both command buffers, so every render records from
 * scratch. Once the stroke is finished, the render makes its crops, and the finish hook then drops
 * everything except what drawing a crop back needs.
 */
#include "brush/stroke_frame.h"

#include <string>

#include "engine/brush/box_util.h"

namespace fxkit {

namespace {
constexpr Color kTransparent{0, 0, 0, 0};
constexpr std::string_view kNoNewSegment = "onStrokeUpdate() submesh is not increasing. self.subMeshIndex = ";
constexpr std::string_view kUnfinished = "onStrokeUpdate() stroke is unfinished.";

// Goes through the same helper as the crop sizes, with a scale of 1 because the value is not a box
// coordinate, so both kinds of texture follow one rounding rule.
int pixels(double v) { return pixelExtent(0, v, 1); }
}  // namespace

// Only progress is bound, not resources. createResources resets both fields, so values bound
// before it runs do not survive it.
void GeneratedStroke::bindFields(FieldBinder& b) {
  b("subMeshIndex", segment.subMeshIndex);
  b("cacheFlag", crops.cacheFlag);
}

// The logger is null until a start hook has set it; messages before that are dropped.
void GeneratedStroke::log(LogLevel level, std::string_view message) const {
  if (logger_) logger_->log(level, logTag_, message);
}

// Must run before the other start steps, which read the configuration, material and resolution
// from here. The raw pointers are borrowed: whatever they point to has to outlive their use. A
// stroke without an entity, or an entity without the components, leaves processor and generator
// null and skips their setup.
void GeneratedStroke::takeHandover(Stroke& s, StrokeCanvas& canvas) {
  handover.config = &canvas.brushConfig();
  handover.blitMaterial = canvas.blitMaterial();
  handover.stroke = &s;
  handover.resolution = s.resolution();
  // A 1080 by 1920 stroke gives 540 by 960, the scale by which box coordinates become pixels when
  // crops are sized.
  handover.halfResolution = {handover.resolution.x * 0.5, handover.resolution.y * 0.5};
  handover.undoTexCache = s.undoCache();
  handover.redoTexCache = s.redoCache();
  handover.entity = s.entity();
  handover.processor = handover.entity ? handover.entity->get<BrushInputProcessor>() : nullptr;
  handover.generator = handover.entity ? handover.entity->get<BrushMeshGenerator>() : nullptr;
  if (handover.processor) {
    handover.processor->setResolution(handover.halfResolution);
    handover.processor->setConfig(handover.config);
  }
  if (handover.generator) {
    handover.generator->setResolution(handover.halfResolution);
    handover.generator->setConfig(handover.config);
  }
  handover.renderMaterial = handover.config->material;
}

// With a baseResolution of 1000 and a strokeSize of 0.05 the material receives 50. Without a
// material there is nothing to set.
void GeneratedStroke::setStrokeSize() {
  if (handover.renderMaterial)
    handover.renderMaterial->setFloat(
        "strokeSize", handover.config->baseResolution * handover.config->strokeSize.number);
}

TexturePtr GeneratedStroke::renderTexture(Scene& scene, const char* name, int width, int height) {
  return scene.render().textures().create(
      {.name = name, .width = width, .height = height, .renderTarget = true});
}

// Needs the resolution from takeHandover. Without coverage, outputTex and rectMesh are not created
// here, and recordSegment does nothing while either is null.
void GeneratedStroke::createResources(Scene& scene, bool coverage) {
  // Starting at -1 rather than 0 lets the first submesh, index 0, count as new in updateGrown.
  segment.subMeshIndex = -1;
  crops.cacheFlag = false;
  const int w = pixels(handover.resolution.x), h = pixels(handover.resolution.y);
  segment.targetCache = renderTexture(scene, "targetCache", w, h);
  if (coverage) segment.outputTex = renderTexture(scene, "outputTex", w, h);
  segment.renderCmd = std::make_unique<CommandBuffer>();
  crops.cacheCmd = std::make_unique<CommandBuffer>();
  segment.stModel = Mat4::identity();
  if (coverage) segment.rectMesh = std::make_shared<Mesh>("rectMesh");
  crops.cropMesh = std::make_shared<Mesh>("cropMesh");
  segment.block1 = std::make_unique<PropertyBlock>();
  segment.block2 = std::make_unique<PropertyBlock>();
}

// The order matters: the stroke size needs the material and configuration, the textures need the
// resolution, and startMember runs last so that a member finds all of it ready.
void GeneratedStroke::onStrokeStart(HostComponent& comp, Stroke& s, StrokeCanvas& canvas) {
  logger_ = &comp.log();
  takeHandover(s, canvas);
  setStrokeSize();
  createResources(comp.scene());
  startMember(comp, canvas);
}

DirtyState GeneratedStroke::updateGrown(bool finished, bool cacheWhenDone) {
  // Without a generator the mesh already in the segment is kept.
  if (handover.generator) segment.strokeMesh = handover.generator->mesh();
  // Index of the newest submesh: 3 submeshes give 2, which is growth if the last index was 1. No
  // mesh, or an empty one, gives -1 and passes neither test below.
  const int n = segment.strokeMesh ? segment.strokeMesh->subMeshCount() - 1 : -1;
  if (segment.subMeshIndex < n) {
    segment.subMeshIndex = n;
    segment.dirtyRect = segment.strokeMesh->subMesh(n)->bounds;
    handover.stroke->setDirtyRect(segment.dirtyRect);
    // The box of the whole stroke, unlike dirtyRect; the crops and the redraw area of undo and
    // redo are taken from it.
    segment.strokeBBox = segment.strokeMesh->bounds();
    handover.stroke->setBoundingBox(segment.strokeBBox);
    return DirtyState::Grown;
  }
  // Finished with nothing new to draw. A caller that passes false for cacheWhenDone keeps the
  // grown state, so a render through recordSegment draws the last segment again.
  if (finished && n >= 0) return cacheWhenDone ? DirtyState::Cached : DirtyState::Grown;
  if (!quiet) log(LogLevel::Warning, std::string(kNoNewSegment) + std::to_string(segment.subMeshIndex));
  return DirtyState::Unchanged;
}

// Asks the generator directly, because on an undo or redo request updateGrown has not yet
// refreshed segment.strokeMesh in this update.
bool GeneratedStroke::segmentPending() const {
  const std::shared_ptr<const Mesh> mesh =
      handover.generator ? handover.generator->mesh() : segment.strokeMesh;
  return mesh && mesh->subMeshCount() - 1 > segment.subMeshIndex;
}

DirtyState GeneratedStroke::updateHistory(DirtyState state, bool finished) {
  if (finished) {
    // Undo and redo change the whole stroke, so the dirty box widens from the last segment to all
    // of it.
    handover.stroke->setDirtyRect(segment.strokeBBox);
    return state;
  }
  if (!quiet) log(LogLevel::Error, kUnfinished);
  // The request took the place of a grown state: refusing it must not lose that segment.
  return segmentPending() ? DirtyState::Grown : DirtyState::Unchanged;
}

// Emptying happens here rather than after submitting, so commands stay in the buffers until the
// next update.
void GeneratedStroke::endUpdate(DirtyState state) {
  handover.stroke->setDirtyState(state);
  if (segment.renderCmd) segment.renderCmd->clear();
  if (crops.cacheCmd) crops.cacheCmd->clear();
}

void GeneratedStroke::onStrokeUpdate(HostComponent&, double) {
  if (!handover.stroke) return;
  DirtyState state = handover.stroke->dirtyState();
  const bool finished = handover.stroke->finished();
  // History comes first because a refused request can turn into Grown, which the next test must
  // then handle in the same update.
  if (state == DirtyState::Undo || state == DirtyState::Redo)
    state = updateHistory(state, finished);
  if (state == DirtyState::Grown) state = updateGrown(finished, true);
  endUpdate(state);
}

// Two passes of the stroke's material: pass 0 adds the new submesh to the coverage in outputTex,
// pass 1 draws the segment's box into the target with the saved layer and the coverage as inputs.
// The target itself is not among the textures bound here.
void GeneratedStroke::recordSegment(Scene& scene, const TexturePtr& target) {
  if (!segment.strokeMesh || !segment.outputTex || !segment.targetCache || !segment.rectMesh)
    return;
  buildBoxMesh(*segment.rectMesh, segment.dirtyRect, BoxCover::Box, BoxCover::Box);
  // Once per stroke, before its first draw into the target. Copying again at a later segment would
  // put part of the stroke into targetCache, which is also the source of the undo crop.
  if (segment.subMeshIndex == 0) {
    segment.renderCmd->setRenderTarget(segment.outputTex);
    segment.renderCmd->clearRenderTarget(kTransparent);
    segment.renderCmd->copyTexture(target, segment.targetCache);
  }
  segment.renderCmd->setRenderTarget(segment.outputTex);
  segment.renderCmd->drawMesh(segment.strokeMesh, segment.stModel, handover.renderMaterial,
                              segment.subMeshIndex, 0);
  segment.renderCmd->setGlobalTexture("layerTexture", segment.targetCache);
  segment.renderCmd->setGlobalTexture("strokeTexture", segment.outputTex);
  segment.renderCmd->setRenderTarget(target);
  segment.renderCmd->drawMesh(segment.rectMesh, segment.stModel, handover.renderMaterial, 0, 1);
  scene.render().submit(*segment.renderCmd);
}

// A missing cache leaves cacheTex as it was. Cached is the state a render leaves after making or
// drawing a crop, so the following render lets the crop go and then settles on Unchanged.
void GeneratedStroke::fetchCrop(DirtyState state) {
  if (state == DirtyState::Undo) {
    if (handover.undoTexCache) crops.cacheTex = handover.undoTexCache->texture();
  } else if (state == DirtyState::Redo) {
    if (handover.redoTexCache) crops.cacheTex = handover.redoTexCache->texture();
  } else if (state == DirtyState::Cached) {
    crops.cacheTex.reset();
  }
}

void GeneratedStroke::makeCrops(Scene& scene, const TexturePtr& target) {
  // Aligns the stored box in place, so that closeStroke later builds the cache mesh over the same
  // box the crops were cut from.
  alignBox(segment.strokeBBox, handover.halfResolution);
  // Fills the whole crop texture from the box of the layer; closeStroke builds the reverse, with
  // the two covers swapped.
  if (crops.cropMesh)
    buildBoxMesh(*crops.cropMesh, segment.strokeBBox, BoxCover::Whole, BoxCover::Box);
  // A box from x = -0.5 to 0.25 with a half width of 540 gives 0.75 * 540 = 405 pixels.
  const int w =
      pixelExtent(segment.strokeBBox.min.x, segment.strokeBBox.max.x, handover.halfResolution.x);
  const int h =
      pixelExtent(segment.strokeBBox.min.y, segment.strokeBBox.max.y, handover.halfResolution.y);
  struct Crop {
    TextureCache* cache;
    TexturePtr& tex;
    const char* name;
    PropertyBlock* block;
    TexturePtr source;
  };
  // Undo is cut from the layer copy taken before the first segment, redo from the target as it
  // stands now, so the last segment must already have been submitted.
  for (const Crop& c :
       {Crop{handover.undoTexCache, crops.undoTex, "undoTex", segment.block1.get(),
             segment.targetCache},
        Crop{handover.redoTexCache, crops.redoTex, "redoTex", segment.block2.get(), target}}) {
    if (!c.cache) continue;
    c.tex = renderTexture(scene, c.name, w, h);
    c.cache->setTexture(c.tex);
    crops.cacheCmd->setRenderTarget(c.tex);
    // Both draws share blitMaterial within one command buffer, so each carries its source in its
    // own block.
    if (c.block) c.block->setTexture("_MainTex", c.source);
    crops.cacheCmd->setGlobalTexture("_MainTex", c.source);
    crops.cacheCmd->drawMesh(crops.cropMesh, segment.stModel, handover.blitMaterial, 0, 0, c.block);
  }
  scene.render().submit(*crops.cacheCmd);
}

// Needs cacheMesh, which closeStroke makes.
void GeneratedStroke::drawCropBack(Scene& scene, const TexturePtr& target) {
  PropertyBlock block;
  block.setTexture("_MainTex", crops.cacheTex);
  if (cropBackViaMaterial && handover.blitMaterial)
    handover.blitMaterial->setTexture("_MainTex", crops.cacheTex);
  segment.renderCmd->setRenderTarget(target);
  segment.renderCmd->drawMesh(crops.cacheMesh, segment.stModel, handover.blitMaterial, 0, 0,
                              cropBackViaMaterial ? nullptr : &block);
  scene.render().submit(*segment.renderCmd);
}

void GeneratedStroke::onStrokeRender(HostComponent& comp, const TexturePtr& target) {
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd) return;
  DirtyState state = handover.stroke->dirtyState();
  const bool finished = handover.stroke->finished();
  // An unchanged stroke without crops must go on, since it may have finished without a new segment
  // and still needs them.
  if (state == DirtyState::Unchanged && crops.cacheFlag) return;
  if (state == DirtyState::Grown) recordSegment(comp.scene(), target);
  fetchCrop(state);
  // The request is used up here; only making or drawing a crop below replaces this with Cached.
  state = DirtyState::Unchanged;
  if (finished) {
    if (!crops.cacheFlag) {
      makeCrops(comp.scene(), target);
      state = DirtyState::Cached;
      crops.cacheFlag = true;
    } else if (crops.cacheTex) {
      drawCropBack(comp.scene(), target);
      state = DirtyState::Cached;
    }
  }
  handover.stroke->setDirtyState(state);
}

// Keeps the stroke, both texture caches, the blit material, the cache mesh and the command
// buffers, which undo and redo still use. Dropping undoTex and redoTex does not end undo, because
// fetchCrop reads the crops from the caches.
void GeneratedStroke::releaseDrawing() {
  handover.resolution = {};
  handover.config = nullptr;
  handover.entity = nullptr;
  handover.processor = nullptr;
  handover.generator = nullptr;
  segment.targetCache.reset();
  segment.outputTex.reset();
  crops.undoTex.reset();
  crops.redoTex.reset();
  segment.strokeMesh.reset();
  segment.rectMesh.reset();
  crops.cropMesh.reset();
  segment.block1.reset();
  segment.block2.reset();
}

bool GeneratedStroke::atRest() const {
  return handover.stroke && handover.stroke->finished() && crops.cacheFlag && !crops.cacheTex &&
         handover.stroke->dirtyState() == DirtyState::Unchanged;
}

void GeneratedStroke::onStrokeFinish() {
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd) return;
  // The components go first: closeStroke clears the entity and both component pointers.
  if (handover.entity) {
    handover.entity->remove(handover.processor);
    handover.entity->remove(handover.generator);
  }
  closeStroke(segment.strokeBBox);
}

void GeneratedStroke::closeStroke(const Box& box) {
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd) return;
  crops.cacheMesh = std::make_shared<Mesh>("cacheMesh");
  buildBoxMesh(*crops.cacheMesh, box, BoxCover::Box, BoxCover::Whole);
  releaseDrawing();
  // The recorded commands have run; they would otherwise keep what was dropped until the
  // next update empties them.
  segment.renderCmd->clear();
  crops.cacheCmd->clear();
}

}  // namespace fxkit
