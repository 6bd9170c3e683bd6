#pragma once
// The stand-in brush system: a stroke canvas over a layer render texture, strokes with their
// dirty state and undo and redo texture caches, and the canvas's undo and redo history. The
// stroke controller of each stroke is reached through StrokeHooks, which the host bridges to
// a controller, so that the engine knows nothing of controllers.
//
// Frame order (BrushSystem::frame): pending canvas requests; each stroke's new samples become
// one new sub-mesh; every stroke's update; every stroke's render; the submitted command
// buffers run; then the finish of each stroke whose finished flag is newly set.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/value.h"
#include "engine/brush/brush_input.h"
#include "engine/render/mesh.h"
#include "engine/scene.h"
#include "engine/render/texture.h"

namespace fxkit {

enum class DirtyState { Grown, Undo, Redo, Unchanged, Cached };
const char* dirtyStateName(DirtyState s);

// A slot holding one texture.
class TextureCache {
 public:
  const TexturePtr& texture() const { return texture_; }
  void setTexture(TexturePtr t) { texture_ = std::move(t); }

 private:
  TexturePtr texture_;
};

class Stroke;
class StrokeCanvas;

// What the brush system calls on a stroke's controller.
class StrokeHooks {
 public:
  virtual ~StrokeHooks() = default;
  virtual void strokeStart(Stroke& stroke, StrokeCanvas& canvas) = 0;
  virtual void strokeUpdate(double deltaTime) = 0;
  virtual void strokeRender(const TexturePtr& target) = 0;
  virtual void strokeFinish() = 0;
  // Whether the hooks would do nothing in a frame while the stroke stays finished and
  // unchanged; such a stroke is left out of frames until a request wakes it, so that a frame
  // costs the same however long the history is. False: called every frame.
  virtual bool atRest() const { return false; }
  // Draws segments `start` to `end` of the stroke into the target; with `needCache` also keeps
  // the range's result in the stroke's stroke texture. Most controllers do nothing.
  virtual void subStrokeRender(Stroke&, const TexturePtr&, int, int, bool) {}
};
// Makes the hooks of a new stroke (whose entity already carries the processor and generator).
using StrokeHooksFactory = std::function<std::unique_ptr<StrokeHooks>(Stroke&)>;

class Stroke {
 public:
  Stroke(StrokeCanvas& canvas, Entity* entity, Vec2 resolution, bool undoCache, bool redoCache);

  StrokeCanvas& canvas() const { return canvas_; }
  Entity* entity() const { return entity_; }
  Vec2 resolution() const { return resolution_; }
  // Either may be absent (null).
  TextureCache* undoCache() const { return undoCache_.get(); }
  TextureCache* redoCache() const { return redoCache_.get(); }

  DirtyState dirtyState() const { return state_; }
  // A state other than unchanged brings a resting stroke back into the frames.
  void setDirtyState(DirtyState s);
  bool finished() const { return finished_; }
  void setFinished(bool f) { finished_ = f; }
  const Box& dirtyRect() const { return dirtyRect_; }
  void setDirtyRect(const Box& b) { dirtyRect_ = b; }
  const Box& boundingBox() const { return boundingBox_; }
  void setBoundingBox(const Box& b) { boundingBox_ = b; }
  // A texture stroke's coverage image (null for a generated stroke); the host hands it to the
  // controller as its property "StrokeTexture".
  const std::shared_ptr<const ImageBuffer>& coverage() const { return coverage_; }
  // Restored from a saved editing context: its controller makes no crops.
  bool loadedFromContext() const { return loadedFromContext_; }
  // A texture the stroke owns, which sub-stroke rendering fills with a range's result.
  const TexturePtr& strokeTexture() const { return strokeTexture_; }
  void setStrokeTexture(TexturePtr t) { strokeTexture_ = std::move(t); }
  void setLoadedFromContext(bool l) { loadedFromContext_ = l; }

  StrokeHooks* hooks() const { return hooks_.get(); }
  // Whether the brush system has called the finish hook.
  bool finishCalled() const { return finishCalled_; }

 private:
  friend class StrokeCanvas;
  StrokeCanvas& canvas_;
  Entity* entity_;
  Vec2 resolution_;
  std::unique_ptr<TextureCache> undoCache_, redoCache_;
  DirtyState state_ = DirtyState::Unchanged;
  bool finished_ = false;
  Box dirtyRect_, boundingBox_;
  std::shared_ptr<const ImageBuffer> coverage_;
  bool loadedFromContext_ = false;
  TexturePtr strokeTexture_;
  std::unique_ptr<StrokeHooks> hooks_;
  bool finishCalled_ = false;
  std::uint64_t order_ = 0;  // making order: frames visit strokes oldest first
  bool live_ = false;        // among the strokes that frames visit
};

struct CanvasSetup {
  Entity* entity = nullptr;  // may carry a key-value table
  TexturePtr layer;
  Material* blitMaterial = nullptr;
  BrushConfig brush;
  Box validArea{{-1, -1, 0}, {1, 1, 0}};
  bool undoCache = true;
  bool redoCache = true;
  // The crops' pixel bytes the history may hold: on a large layer a few strokes reach it long
  // before the stroke count does. The newest stroke keeps its crops whatever their size.
  std::size_t historyBytes = std::size_t{1} << 30;
};

class StrokeCanvas {
 public:
  // Strokes that may begin between two frames: each holds textures until a frame draws it.
  static constexpr std::size_t kMaxPendingStrokes = 64;
  // Finished strokes kept for undo and redo; the oldest beyond it are dropped with their crops
  // (their paint stays in the layer).
  static constexpr std::size_t kMaxHistory = 32;

  StrokeCanvas(Scene& scene, CanvasSetup setup, StrokeHooksFactory factory);
  ~StrokeCanvas();

  BrushConfig& brushConfig() { return setup_.brush; }
  Material* blitMaterial() const { return setup_.blitMaterial; }
  Entity* entity() const { return setup_.entity; }
  const Box& validArea() const { return setup_.validArea; }
  const TexturePtr& layer() const { return setup_.layer; }

  // Input and history requests. Each takes effect at once unless it must wait for a frame:
  // an undo or redo waits while a stroke is in its finishing frame, and every request after
  // a delivered undo or redo waits until a frame has drawn (or refused) it. The waiting ones
  // keep their order and go at the next frame's start. begin refuses (false) a stroke beyond
  // kMaxPendingStrokes since the last frame.
  bool begin(Vec2 point);
  // A texture stroke: no input, its coverage a ready image over `box` (canvas coordinates); it
  // is drawn, and finished by its controller, in one frame. Refused like begin.
  bool beginTexture(const Box& box, std::shared_ptr<const ImageBuffer> coverage);
  void move(Vec2 point);
  void end();
  void undo();
  void redo();
  // Asks the newest stroke's controller for sub-stroke rendering into the layer; what it
  // submits runs in the next frame.
  void subStrokeRender(int start, int end, bool needCache);

  // Every stroke that can still be undone or redone, oldest first.
  const std::vector<std::unique_ptr<Stroke>>& strokes() const { return strokes_; }
  // How many of them are applied (the rest are undone).
  std::size_t applied() const { return applied_; }
  Stroke* activeStroke() const { return active_; }
  // Undo and redo requests still waiting for a frame; and all requests waiting (stroke input
  // queued behind them too).
  std::size_t waitingHistoryRequests() const;
  std::size_t waitingRequests() const { return waiting_.size(); }
  // The strokes that frames visit, oldest first: every stroke but those at rest.
  const std::vector<Stroke*>& liveStrokes() const { return live_; }

  // Frame steps, in the order BrushSystem runs them.
  void startFrame();
  void growStrokes();
  void updateStrokes(double deltaTime);
  void renderStrokes();
  void finishStrokes();

 private:
  enum class Op { Begin, BeginTexture, Move, End, Undo, Redo };
  struct Request {
    Op op;
    Vec2 point;
    Box box = {};
    std::shared_ptr<const ImageBuffer> coverage = {};
  };
  void request(Request r);
  bool canApply(const Request& r) const;
  void apply(const Request& r);
  void startStroke(const Request& r);
  bool finishing() const;
  // `changed`: a stroke was awake this frame, so crops may have come or gone.
  void dropOldStrokes(bool changed);
  friend class Stroke;
  void wake(Stroke& s);
  void rest();

  Scene& scene_;
  CanvasSetup setup_;
  StrokeHooksFactory factory_;
  std::vector<std::unique_ptr<Stroke>> strokes_;
  std::vector<Stroke*> live_;
  std::size_t applied_ = 0;
  Stroke* active_ = nullptr;
  std::deque<Request> waiting_;
  bool historyDelivered_ = false;
  int made_ = 0;
  std::size_t begunSinceFrame_ = 0;
};

// The scene's brush system: its canvases, driven once a frame.
class BrushSystem : public Service {
 public:
  explicit BrushSystem(Scene& scene) : scene_(scene) {}
  StrokeCanvas& addCanvas(CanvasSetup setup, StrokeHooksFactory factory);
  const std::vector<std::unique_ptr<StrokeCanvas>>& canvases() const { return canvases_; }
  StrokeCanvas* canvas() const { return canvases_.empty() ? nullptr : canvases_.front().get(); }

  void frame(double deltaTime);

 private:
  Scene& scene_;
  std::vector<std::unique_ptr<StrokeCanvas>> canvases_;
};

}  // namespace fxkit
