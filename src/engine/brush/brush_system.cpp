#include "engine/brush/brush_system.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fxkit {

const char* dirtyStateName(DirtyState s) {
  static constexpr const char* names[] = {"grown", "undo", "redo", "unchanged", "cached"};
  return names[static_cast<int>(s)];
}

Stroke::Stroke(StrokeCanvas& canvas, Entity* entity, Vec2 resolution, bool undoCache, bool redoCache)
    : canvas_(canvas),
      entity_(entity),
      resolution_(resolution),
      undoCache_(undoCache ? std::make_unique<TextureCache>() : nullptr),
      redoCache_(redoCache ? std::make_unique<TextureCache>() : nullptr) {}

void Stroke::setDirtyState(DirtyState s) {
  state_ = s;
  if (s != DirtyState::Unchanged) canvas_.wake(*this);
}

StrokeCanvas::StrokeCanvas(Scene& scene, CanvasSetup setup, StrokeHooksFactory factory)
    : scene_(scene), setup_(std::move(setup)), factory_(std::move(factory)) {}

// The hooks go before their strokes' entities are touched by anyone else.
StrokeCanvas::~StrokeCanvas() {
  for (auto& s : strokes_) s->hooks_.reset();
}

bool StrokeCanvas::begin(Vec2 point) {
  if (begunSinceFrame_ >= kMaxPendingStrokes) return false;
  ++begunSinceFrame_;
  request({Op::Begin, point});
  return true;
}
bool StrokeCanvas::beginTexture(const Box& box, std::shared_ptr<const ImageBuffer> coverage) {
  if (begunSinceFrame_ >= kMaxPendingStrokes) return false;
  ++begunSinceFrame_;
  request({Op::BeginTexture, {}, box, std::move(coverage)});
  return true;
}
void StrokeCanvas::move(Vec2 point) { request({Op::Move, point}); }
void StrokeCanvas::end() { request({Op::End, {}}); }
void StrokeCanvas::undo() { request({Op::Undo, {}}); }
void StrokeCanvas::redo() { request({Op::Redo, {}}); }

void StrokeCanvas::subStrokeRender(int start, int end, bool needCache) {
  if (strokes_.empty() || !strokes_.back()->hooks_) return;
  Stroke& s = *strokes_.back();
  s.hooks_->subStrokeRender(s, setup_.layer, start, end, needCache);
}

std::size_t StrokeCanvas::waitingHistoryRequests() const {
  return static_cast<std::size_t>(
      std::count_if(waiting_.begin(), waiting_.end(),
                    [](const Request& r) { return r.op == Op::Undo || r.op == Op::Redo; }));
}

bool StrokeCanvas::finishing() const {
  for (const Stroke* s : live_)
    if (s->finished_ && !s->finishCalled_) return true;
  return false;
}

void StrokeCanvas::wake(Stroke& s) {
  if (s.live_) return;
  s.live_ = true;
  auto at = std::find_if(live_.begin(), live_.end(),
                         [&](const Stroke* l) { return l->order_ > s.order_; });
  live_.insert(at, &s);
}

// After a frame: a finished stroke whose hooks have nothing left to do leaves the frames.
void StrokeCanvas::rest() {
  std::erase_if(live_, [](Stroke* s) {
    // Without hooks a finished stroke has nothing to do in any state.
    const bool resting =
        s->finishCalled_ &&
        (!s->hooks_ || (s->state_ == DirtyState::Unchanged && s->hooks_->atRest()));
    if (resting) s->live_ = false;
    return resting;
  });
}

// Whatever follows a delivered undo or redo waits for the frame that draws it: input to the
// stroke being drawn would otherwise hide an undo that its controller has to refuse.
bool StrokeCanvas::canApply(const Request& r) const {
  if (historyDelivered_) return false;
  return (r.op != Op::Undo && r.op != Op::Redo) || !finishing();
}

void StrokeCanvas::request(Request r) {
  if (waiting_.empty() && canApply(r)) apply(r);
  else waiting_.push_back(r);
}

void StrokeCanvas::startFrame() {
  while (!waiting_.empty() && canApply(waiting_.front())) {
    Request r = waiting_.front();
    waiting_.pop_front();
    apply(r);
  }
}

void StrokeCanvas::startStroke(const Request& r) {
  const bool generated = r.op == Op::Begin;
  if (active_) apply({Op::End, {}});
  if (!setup_.layer) return;
  // A new stroke drops the strokes that were undone: they can no longer be redone.
  for (std::size_t i = applied_; i < strokes_.size(); ++i) strokes_[i]->hooks_.reset();
  if (applied_ < strokes_.size()) {
    const std::uint64_t firstDropped = strokes_[applied_]->order_;
    std::erase_if(live_, [&](const Stroke* l) { return l->order_ >= firstDropped; });
  }
  strokes_.resize(applied_);
  Entity* e = scene_.createEntity("Stroke" + std::to_string(made_++), setup_.entity);
  if (generated) {
    e->add(std::make_unique<BrushInputProcessor>());
    e->add(std::make_unique<BrushMeshGenerator>());
  }
  const Vec2 res{static_cast<double>(setup_.layer->width()), static_cast<double>(setup_.layer->height())};
  strokes_.push_back(std::make_unique<Stroke>(*this, e, res, setup_.undoCache, setup_.redoCache));
  applied_ = strokes_.size();
  Stroke& s = *strokes_.back();
  s.order_ = static_cast<std::uint64_t>(made_);
  if (!generated) {
    s.boundingBox_ = r.box;
    s.coverage_ = r.coverage;
  }
  wake(s);
  if (factory_) s.hooks_ = factory_(s);
  if (s.hooks_) s.hooks_->strokeStart(s, *this);
  if (!generated) {
    // Nothing more comes from input: the stroke is drawn whole at the next frame.
    s.state_ = DirtyState::Grown;
    return;
  }
  active_ = &s;
  apply({Op::Move, r.point});
}

void StrokeCanvas::apply(const Request& r) {
  switch (r.op) {
    case Op::Begin:
    case Op::BeginTexture: startStroke(r); break;
    case Op::Move:
      if (!active_) break;
      if (auto* p = active_->entity_->get<BrushInputProcessor>()) p->addPoint(r.point);
      active_->state_ = DirtyState::Grown;
      break;
    case Op::End:
      if (!active_) break;
      active_->finished_ = true;
      active_->state_ = DirtyState::Grown;
      active_ = nullptr;
      break;
    case Op::Undo: {
      if (applied_ == 0) break;
      Stroke& s = *strokes_[applied_ - 1];
      s.setDirtyState(DirtyState::Undo);
      historyDelivered_ = true;
      // An unfinished stroke's controller refuses the request; the history stays.
      if (s.finished_) --applied_;
      break;
    }
    case Op::Redo:
      if (applied_ == strokes_.size()) break;
      strokes_[applied_]->setDirtyState(DirtyState::Redo);
      historyDelivered_ = true;
      ++applied_;
      break;
  }
}

void StrokeCanvas::growStrokes() {
  for (Stroke* s : live_) {
    auto* p = s->entity_->get<BrushInputProcessor>();
    auto* g = s->entity_->get<BrushMeshGenerator>();
    if (p && g) g->build(p->takeSamples());
  }
}

void StrokeCanvas::updateStrokes(double deltaTime) {
  for (Stroke* s : live_)
    if (s->hooks_) s->hooks_->strokeUpdate(deltaTime);
}

void StrokeCanvas::renderStrokes() {
  for (Stroke* s : live_)
    if (s->hooks_) s->hooks_->strokeRender(setup_.layer);
}

void StrokeCanvas::finishStrokes() {
  for (Stroke* s : live_)
    if (s->finished_ && !s->finishCalled_) {
      s->finishCalled_ = true;
      if (s->hooks_) s->hooks_->strokeFinish();
    }
  // What was delivered has been drawn: the next request may go at once.
  historyDelivered_ = false;
  begunSinceFrame_ = 0;
  const bool changed = !live_.empty();
  rest();
  dropOldStrokes(changed);
}

namespace {
std::size_t cropBytes(const Stroke& s) {
  std::size_t n = 0;
  for (const TextureCache* c : {s.undoCache(), s.redoCache()})
    if (c && c->texture()) n += c->texture()->byteSize();
  return n;
}
}  // namespace

// Only strokes whose finish has run (their crops stored) and that are applied may go: their
// paint is in the layer, only the way back is lost.
void StrokeCanvas::dropOldStrokes(bool changed) {
  // Crops only change while a stroke is awake: an idle frame costs no walk of the history.
  if (!changed && strokes_.size() <= kMaxHistory) return;
  std::size_t bytes = 0;
  for (const auto& s : strokes_) bytes += cropBytes(*s);
  std::size_t drop = 0;
  while (drop < applied_ && drop + 1 < strokes_.size() && strokes_[drop]->finishCalled_ &&
         (strokes_.size() - drop > kMaxHistory || bytes > setup_.historyBytes)) {
    bytes -= cropBytes(*strokes_[drop]);
    ++drop;
  }
  if (drop == 0) return;
  for (std::size_t i = 0; i < drop; ++i) {
    Stroke& s = *strokes_[i];
    s.hooks_.reset();
    // The samples and meshes too: a long session would keep every stroke's.
    for (Component* c : {static_cast<Component*>(s.entity_->get<BrushInputProcessor>()),
                         static_cast<Component*>(s.entity_->get<BrushMeshGenerator>())})
      if (c) s.entity_->remove(c);
  }
  // The dropped strokes are the oldest: frames must not visit them once they are gone.
  const auto firstKept = strokes_[drop]->order_;
  std::erase_if(live_, [&](const Stroke* l) { return l->order_ < firstKept; });
  strokes_.erase(strokes_.begin(), strokes_.begin() + static_cast<std::ptrdiff_t>(drop));
  applied_ -= drop;
}

StrokeCanvas& BrushSystem::addCanvas(CanvasSetup setup, StrokeHooksFactory factory) {
  canvases_.push_back(std::make_unique<StrokeCanvas>(scene_, std::move(setup), std::move(factory)));
  return *canvases_.back();
}

void BrushSystem::frame(double deltaTime) {
  for (auto& c : canvases_) c->startFrame();
  for (auto& c : canvases_) c->growStrokes();
  for (auto& c : canvases_) c->updateStrokes(deltaTime);
  for (auto& c : canvases_) c->renderStrokes();
  // The finish hook drops what drawing needed; by then it has been drawn.
  scene_.render().runCommandBuffers();
  for (auto& c : canvases_) c->finishStrokes();
}

}  // namespace fxkit
