#pragma once
// The stroke frame that every stroke controller is built on: the brush system attaches one
// controller to each stroke and calls its stroke hooks. GeneratedStroke draws a stroke whose
// geometry the engine generates from touch input: each new segment into a coverage texture,
// re-composited into the layer within the segment's box; at the finish it keeps crops of the
// layer before and after the stroke, which undo and redo draw back.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/log.h"
#include "engine/brush/brush_system.h"
#include "engine/render/command_buffer.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"

namespace fxkit {

// A controller driven through stroke hooks rather than the frame hooks.
class StrokeController : public Controller {
 public:
  StrokeController() : Controller(hooksOf<StrokeController>()) {}
  virtual void onStrokeStart(HostComponent& comp, Stroke& stroke, StrokeCanvas& canvas) = 0;
  virtual void onStrokeUpdate(HostComponent& comp, double deltaTime) = 0;
  virtual void onStrokeRender(HostComponent& comp, const TexturePtr& target) = 0;
  virtual void onStrokeFinish() = 0;
  virtual void onSubStrokeRender(Stroke&, const TexturePtr&, int, int, bool) {}
  // Whether updates and renders would do nothing until the stroke's state changes (see
  // StrokeHooks::atRest); a member that acts in such frames answers false.
  virtual bool atRest() const { return false; }
};

class GeneratedStroke : public StrokeController {
 public:
  void onStrokeStart(HostComponent& comp, Stroke& stroke, StrokeCanvas& canvas) override;
  void onStrokeUpdate(HostComponent& comp, double deltaTime) override;
  void onStrokeRender(HostComponent& comp, const TexturePtr& target) override;
  void onStrokeFinish() override;
  // Finished, crops made and no crop held: an unchanged update and render change nothing.
  bool atRest() const override;
  void bindFields(FieldBinder& b) override;

 protected:
  explicit GeneratedStroke(std::string_view logTag) : logTag_(logTag) {}

  // What a member adds after the common start steps.
  virtual void startMember(HostComponent&, StrokeCanvas&) {}

  // The steps of the frame, for members that depart from it in part.
  void takeHandover(Stroke& stroke, StrokeCanvas& canvas);
  void setStrokeSize();
  // `coverage`: also the coverage texture and the rect mesh that composite it.
  void createResources(Scene& scene, bool coverage = true);
  static TexturePtr renderTexture(Scene& scene, const char* name, int width, int height);
  // The grown update: the newest segment when there is one; otherwise cached for a
  // finished stroke (when `cacheWhenDone`) or, with the warning, unchanged.
  DirtyState updateGrown(bool finished, bool cacheWhenDone);
  // An undo or redo request: refused while the stroke is unfinished, when the update goes on
  // as grown if a segment is still to be drawn.
  DirtyState updateHistory(DirtyState state, bool finished);
  bool segmentPending() const;
  void endUpdate(DirtyState state);
  void recordSegment(Scene& scene, const TexturePtr& target);
  void fetchCrop(DirtyState state);
  void makeCrops(Scene& scene, const TexturePtr& target);
  void drawCropBack(Scene& scene, const TexturePtr& target);
  void releaseDrawing();
  // The end of every stroke, generated or texture: the cache mesh over `box`, the drawing
  // released, the recorded commands emptied.
  void closeStroke(const Box& box);
  void log(LogLevel level, std::string_view message) const;

  // The texture stroke: no generated geometry; its coverage, the host property
  // "StrokeTexture", is drawn whole over the stroke's own box in one frame, which also
  // finishes the stroke and makes the crops. `drawTexture` records the member's draw of it
  // into the target (render target bound, "strokeTexture" set).
  void startTextureStroke(HostComponent& comp, Stroke& stroke, StrokeCanvas& canvas);
  void updateTextureStroke();
  void renderTextureStroke(HostComponent& comp, const TexturePtr& target,
                           const std::function<void()>& drawTexture);
  static TexturePtr strokeTextureOf(HostComponent& comp);
  // Members that refuse without a word (an unfinished stroke's undo, a grown update without a
  // segment).
  bool quiet = false;
  // Members that draw a crop back with it as the blit material's own "_MainTex" rather than
  // in a property block.
  bool cropBackViaMaterial = false;
  Logger* logger_ = nullptr;

  // State of a generated stroke, by the names the stroke controllers use, grouped by what it
  // holds.
  // What the brush system hands over at the start: the canvas's configuration and the stroke's
  // entity, caches and components.
  struct Handover {
    BrushConfig* config = nullptr;
    Material* blitMaterial = nullptr;
    Stroke* stroke = nullptr;
    Vec2 resolution, halfResolution;
    TextureCache* undoTexCache = nullptr;
    TextureCache* redoTexCache = nullptr;
    Entity* entity = nullptr;
    BrushInputProcessor* processor = nullptr;
    BrushMeshGenerator* generator = nullptr;
    Material* renderMaterial = nullptr;
  } handover;
  // The segment being drawn and the resources that draw it into the layer. `outputTex` is the
  // stroke's scratch texture (the coverage a segment draws), not the effect's output.
  struct Segment {
    int subMeshIndex = -1;
    TexturePtr targetCache, outputTex;
    std::unique_ptr<CommandBuffer> renderCmd;
    Mat4 stModel = Mat4::identity();
    MeshPtr rectMesh;
    std::unique_ptr<PropertyBlock> block1, block2;
    std::shared_ptr<const Mesh> strokeMesh;
    Box dirtyRect, strokeBBox;
  } segment;
  // The undo and redo crops and what draws them back.
  struct Crops {
    bool cacheFlag = false;
    TexturePtr undoTex, redoTex, cacheTex;
    MeshPtr cropMesh, cacheMesh;
    std::unique_ptr<CommandBuffer> cacheCmd;
  } crops;

 private:
  std::string logTag_;
};

}  // namespace fxkit
