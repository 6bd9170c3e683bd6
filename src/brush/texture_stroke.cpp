// The texture-stroke path of the stroke frame: a stroke without generated geometry, whose
// coverage is a ready texture drawn whole over the stroke's box in a single frame.
#include "brush/stroke_frame.h"
#include "engine/brush/box_util.h"

namespace fxkit {

namespace {
constexpr std::string_view kUndoInvalid = "onStrokeRender() undoTexCache is invalid";
constexpr std::string_view kRedoInvalid = "onStrokeRender() redoTexCache is invalid";
constexpr std::string_view kCacheTexInvalid = "onStrokeRender() cacheTex is invalid";
}  // namespace

// Returns null when the property holds no image or one less than a pixel wide or high.
TexturePtr GeneratedStroke::strokeTextureOf(HostComponent& comp) {
  const Value& v = comp.properties().get("StrokeTexture");
  std::shared_ptr<const ImageBuffer> image = v.sharedImage();
  if (!image || image->width < 1 || image->height < 1) return nullptr;
  Scene& scene = comp.scene();
  return scene.images().texture(image, "StrokeTexture", scene.render().textures());
}

// Leaves out setStrokeSize and startMember, and creates no coverage texture, since the coverage
// arrives ready-made.
void GeneratedStroke::startTextureStroke(HostComponent& comp, Stroke& s, StrokeCanvas& canvas) {
  logger_ = &comp.log();
  takeHandover(s, canvas);
  createResources(comp.scene(), false);
}

// The box comes from the stroke itself instead of a generated mesh. The dirty box stays as given,
// while strokeBBox is aligned and the mesh is built from the aligned copy.
void GeneratedStroke::updateTextureStroke() {
  if (!handover.stroke) return;
  DirtyState state = handover.stroke->dirtyState();
  const bool finished = handover.stroke->finished();
  if (state == DirtyState::Grown) {
    segment.dirtyRect = handover.stroke->boundingBox();
    handover.stroke->setDirtyRect(segment.dirtyRect);
    segment.strokeBBox = segment.dirtyRect;
    alignBox(segment.strokeBBox, handover.halfResolution);
    auto mesh = std::make_shared<Mesh>("strokeMesh");
    buildBoxMesh(*mesh, segment.strokeBBox, BoxCover::Box, BoxCover::Box);
    segment.strokeMesh = std::move(mesh);
  } else if ((state == DirtyState::Undo || state == DirtyState::Redo) && !finished) {
    state = DirtyState::Unchanged;
  }
  endUpdate(state);
}

void GeneratedStroke::renderTextureStroke(HostComponent& comp, const TexturePtr& target,
                                          const std::function<void()>& drawTexture) {
  if (!handover.stroke || !segment.renderCmd || !crops.cacheCmd) return;
  DirtyState state = handover.stroke->dirtyState();
  if (state == DirtyState::Unchanged && crops.cacheFlag) return;
  Scene& scene = comp.scene();
  if (state == DirtyState::Grown && segment.targetCache) {
    // The copy has to be recorded before the draw, because the undo crop is later cut from it.
    segment.renderCmd->copyTexture(target, segment.targetCache);
    segment.renderCmd->setRenderTarget(target);
    segment.renderCmd->setGlobalTexture("strokeTexture", strokeTextureOf(comp));
    drawTexture();
    scene.render().submit(*segment.renderCmd);
    // Set before finished() is read below, so the crops are made in the same call that draws the
    // stroke.
    handover.stroke->setFinished(true);
  }
  if (state == DirtyState::Undo || state == DirtyState::Redo) {
    // Both a missing cache and a cache without a texture are logged, and cacheTex then stays as it
    // was.
    TextureCache* slot = state == DirtyState::Undo ? handover.undoTexCache : handover.redoTexCache;
    if (!slot) log(LogLevel::Error, state == DirtyState::Undo ? kUndoInvalid : kRedoInvalid);
    else if (!slot->texture()) log(LogLevel::Error, kCacheTexInvalid);
    else crops.cacheTex = slot->texture();
  } else if (state == DirtyState::Cached) {
    // Follows a frame that made or drew a crop: without a held crop the stroke falls to Unchanged,
    // and later renders return early.
    crops.cacheTex.reset();
  }
  state = DirtyState::Unchanged;
  if (handover.stroke->finished()) {
    // A generated stroke served here after its finish has released what crops are made from.
    if (!crops.cacheFlag && segment.targetCache) {
      makeCrops(scene, target);
      state = DirtyState::Cached;
      crops.cacheFlag = true;
    } else if (crops.cacheTex && crops.cacheMesh) {
      // The mesh exists only after closeStroke, so a crop requested before the finish is held but
      // not drawn.
      drawCropBack(scene, target);
      state = DirtyState::Cached;
    }
  }
  handover.stroke->setDirtyState(state);
}

}  // namespace fxkit
