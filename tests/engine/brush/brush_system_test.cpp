#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/brush/brush_system.h"

namespace fxkit {
namespace {

// Records the hooks each stroke receives and what the stroke's state was at each.
struct Recorder {
  std::vector<std::string> calls;
};

class RecordingHooks : public StrokeHooks {
 public:
  RecordingHooks(Recorder& r, int id, Scene& scene, bool rests, int cropSide)
      : r_(r), id_(id), scene_(scene), rests_(rests), cropSide_(cropSide) {}
  ~RecordingHooks() override { r_.calls.push_back(tag("destroyed")); }
  void strokeStart(Stroke& s, StrokeCanvas&) override {
    stroke_ = &s;
    r_.calls.push_back(tag("start"));
  }
  void strokeUpdate(double) override {
    r_.calls.push_back(tag(std::string("update:") + dirtyStateName(stroke_->dirtyState())));
    // As a stroke controller does: the request is answered by the frame's render.
  }
  void strokeRender(const TexturePtr&) override {
    r_.calls.push_back(tag(std::string("render:") + dirtyStateName(stroke_->dirtyState())));
    CommandBuffer b("probe" + std::to_string(id_));
    scene_.render().submit(b);
    stroke_->setDirtyState(DirtyState::Unchanged);
  }
  void strokeFinish() override {
    r_.calls.push_back(tag("finish"));
    // As a stroke controller stores the crop it needs to undo.
    if (cropSide_ && stroke_->undoCache())
      stroke_->undoCache()->setTexture(scene_.render().textures().create({.name = "undo", .width = cropSide_, .height = cropSide_}));
  }
  bool atRest() const override { return rests_; }

 private:
  std::string tag(const std::string& what) const { return std::to_string(id_) + " " + what; }
  Recorder& r_;
  int id_;
  Scene& scene_;
  bool rests_;
  int cropSide_;
  Stroke* stroke_ = nullptr;
};

struct BrushSystemFixture {
  // Finished strokes store an undo crop of cropSide × cropSide pixels (none for 0).
  explicit BrushSystemFixture(bool rests = false, int cropSide = 0,
                              std::size_t historyBytes = CanvasSetup{}.historyBytes) {
    CanvasSetup setup;
    setup.historyBytes = historyBytes;
    setup.entity = scene.createEntity("Canvas");
    setup.layer = scene.render().textures().create({.name = "layer", .width = 100, .height = 50});
    setup.brush.baseResolution = 100;
    setup.brush.strokeSize.number = 0.1;
    canvas = &brush.addCanvas(std::move(setup), [this, rests, cropSide](Stroke&) {
      return std::make_unique<RecordingHooks>(rec, made++, scene, rests, cropSide);
    });
  }
  // Calls of one frame.
  std::vector<std::string> frame() {
    rec.calls.clear();
    brush.frame(1.0 / 30);
    return rec.calls;
  }
  using Calls = std::vector<std::string>;
  Recorder rec;  // outlives the hooks
  int made = 0;
  Scene scene;
  BrushSystem brush{scene};
  StrokeCanvas* canvas;
};

TEST(BrushSystem, HooksRunInFrameOrderAndFinishFollowsTheFirstFinishedRender) {
  BrushSystemFixture f;
  f.canvas->begin({0.5, 0.5});
  EXPECT_EQ(f.rec.calls, BrushSystemFixture::Calls{"0 start"});
  f.canvas->end();
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:grown", "0 render:grown", "0 finish"}));
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:unchanged", "0 render:unchanged"}));
}

TEST(BrushSystem, InputBetweenFramesBecomesOneSegment) {
  BrushSystemFixture f;
  f.canvas->begin({0.1, 0.1});
  f.canvas->move({0.3, 0.1});
  f.canvas->move({0.3, 0.1});  // under a pixel from the last sample: nothing
  f.canvas->move({0.5, 0.4});
  f.frame();
  auto* gen = f.canvas->strokes()[0]->entity()->get<BrushMeshGenerator>();
  // The generator is configured by the stroke controller; unconfigured it builds nothing.
  EXPECT_EQ(gen->mesh()->subMeshCount(), 0);
  gen->setResolution({50, 25});
  gen->setConfig(&f.canvas->brushConfig());
  auto* proc = f.canvas->strokes()[0]->entity()->get<BrushInputProcessor>();
  proc->setResolution({50, 25});
  f.canvas->move({0.6, 0.4});
  f.canvas->move({0.6, 0.41});  // 0.5 pixel down: dropped
  f.canvas->move({0.7, 0.4});
  f.frame();
  ASSERT_EQ(gen->mesh()->subMeshCount(), 1);
  EXPECT_EQ(gen->mesh()->subMesh(0)->indices.size(), 2u * 12);  // two samples, two quads each
  // The box holds both samples and the brush's radius (5 pixels) around them.
  const Box& b = gen->mesh()->subMesh(0)->bounds;
  EXPECT_NEAR(b.min.x, 0.2 - 5.0 / 50, 1e-12);
  EXPECT_NEAR(b.max.x, 0.4 + 5.0 / 50, 1e-12);
}

TEST(BrushSystem, HistoryDeliversOneRequestPerFrameNewestFirst) {
  BrushSystemFixture f;
  for (double x : {0.2, 0.6}) {
    f.canvas->begin({x, 0.5});
    f.canvas->end();
  }
  // Undo waits while a stroke is in its finishing frame.
  f.canvas->undo();
  f.canvas->undo();
  auto calls = f.frame();
  EXPECT_EQ(calls, (BrushSystemFixture::Calls{"0 update:grown", "1 update:grown", "0 render:grown",
                                              "1 render:grown", "0 finish", "1 finish"}));
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:unchanged", "1 update:undo", "0 render:unchanged",
                                                  "1 render:undo"}));
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:undo", "1 update:unchanged", "0 render:undo",
                                                  "1 render:unchanged"}));
  EXPECT_EQ(f.canvas->applied(), 0u);
  f.canvas->redo();
  f.canvas->redo();  // waits for the next frame
  EXPECT_EQ(f.canvas->strokes()[0]->dirtyState(), DirtyState::Redo);
  EXPECT_EQ(f.canvas->applied(), 1u);
  EXPECT_EQ(f.canvas->strokes()[1]->dirtyState(), DirtyState::Unchanged);
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:redo", "1 update:unchanged", "0 render:redo",
                                                  "1 render:unchanged"}));
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:unchanged", "1 update:redo", "0 render:unchanged",
                                                  "1 render:redo"}));
  EXPECT_EQ(f.canvas->applied(), 2u);
}

TEST(BrushSystem, NewStrokeDropsUndoneStrokesAfterTheirUndoIsDrawn) {
  BrushSystemFixture f;
  f.canvas->begin({0.2, 0.5});
  f.canvas->end();
  f.frame();
  f.canvas->undo();
  f.canvas->begin({0.7, 0.5});  // waits: the undo must be drawn first
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:undo", "0 render:undo"}));
  auto calls = f.frame();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front(), "0 destroyed");
  EXPECT_EQ(calls[1], "1 start");
  ASSERT_EQ(f.canvas->strokes().size(), 1u);
  f.canvas->redo();  // nothing left to redo
  EXPECT_EQ(f.canvas->strokes()[0]->dirtyState(), DirtyState::Unchanged);
  EXPECT_EQ(f.canvas->applied(), 1u);
}

TEST(BrushSystem, UndoOfTheActiveStrokeIsPassedOnAndTheHistoryStays) {
  BrushSystemFixture f;
  f.canvas->begin({0.2, 0.5});
  f.frame();
  f.canvas->undo();
  EXPECT_EQ(f.canvas->strokes()[0]->dirtyState(), DirtyState::Undo);
  EXPECT_EQ(f.canvas->applied(), 1u);
  f.canvas->move({0.9, 0.5});  // waits for the frame that delivers the request
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:undo", "0 render:undo"}));
  EXPECT_EQ(f.frame(), (BrushSystemFixture::Calls{"0 update:grown", "0 render:grown"}));
}

TEST(BrushSystem, StrokesBetweenFramesAndTheHistoryAreBounded) {
  BrushSystemFixture f;
  for (std::size_t i = 0; i < StrokeCanvas::kMaxPendingStrokes; ++i)
    ASSERT_TRUE(f.canvas->begin({0.5, 0.5}));
  EXPECT_FALSE(f.canvas->begin({0.5, 0.5}));
  f.canvas->end();
  f.frame();
  // A frame drew them: strokes may begin again, and only the newest are kept for undo.
  EXPECT_TRUE(f.canvas->begin({0.5, 0.5}));
  f.canvas->end();
  f.frame();
  EXPECT_EQ(f.canvas->strokes().size(), StrokeCanvas::kMaxHistory);
  EXPECT_EQ(f.canvas->applied(), StrokeCanvas::kMaxHistory);
  EXPECT_EQ(f.canvas->strokes().back()->entity()->name(),
            "Stroke" + std::to_string(StrokeCanvas::kMaxPendingStrokes));
  EXPECT_EQ(
      f.canvas->strokes().front()->entity()->name(),
      "Stroke" + std::to_string(StrokeCanvas::kMaxPendingStrokes + 1 - StrokeCanvas::kMaxHistory));
  // Undone strokes are not dropped: they can still be redone.
  for (std::size_t i = 0; i < StrokeCanvas::kMaxHistory; ++i) {
    f.canvas->undo();
    f.frame();
  }
  EXPECT_EQ(f.canvas->applied(), 0u);
  f.canvas->redo();
  f.canvas->redo();
  EXPECT_EQ(f.canvas->waitingHistoryRequests(), 1u);
}

TEST(BrushSystem, TheHistoryHoldsAtMostItsCropBytesAndAlwaysTheNewestStroke) {
  // 10 × 10 crops of 400 bytes under a budget of 1000: two strokes' crops fit, not three.
  BrushSystemFixture f(false, 10, 1000);
  for (int i = 0; i < 4; ++i) {
    f.canvas->begin({0.5, 0.5});
    f.canvas->end();
    f.frame();
  }
  ASSERT_EQ(f.canvas->strokes().size(), 2u);
  EXPECT_EQ(f.canvas->strokes().front()->entity()->name(), "Stroke2");  // of Stroke0 to 3
  // One stroke over the whole budget still keeps its way back.
  BrushSystemFixture big(false, 20, 1000);
  big.canvas->begin({0.5, 0.5});
  big.canvas->end();
  big.frame();
  EXPECT_EQ(big.canvas->strokes().size(), 1u);
  big.canvas->begin({0.5, 0.5});
  big.canvas->end();
  big.frame();
  ASSERT_EQ(big.canvas->strokes().size(), 1u);
  EXPECT_EQ(big.canvas->strokes().front()->entity()->name(), "Stroke1");
}

// Strokes whose hooks are at rest leave the frames once finished and unchanged, so a frame
// does not walk the history; a request brings its stroke back, in history order.
TEST(BrushSystem, StrokesAtRestAreLeftOutUntilARequestWakesThem) {
  using Calls = BrushSystemFixture::Calls;
  BrushSystemFixture f(true);
  for (double x : {0.2, 0.4, 0.6}) {
    f.canvas->begin({x, 0.5});
    f.canvas->end();
    f.frame();
  }
  f.canvas->begin({0.8, 0.5});  // still drawing: stays in the frames
  EXPECT_EQ(f.frame(), (Calls{"3 update:grown", "3 render:grown"}));
  EXPECT_EQ(f.canvas->liveStrokes().size(), 1u);
  f.canvas->end();
  f.frame();
  EXPECT_EQ(f.frame(), Calls{});
  f.canvas->undo();
  EXPECT_EQ(f.frame(), (Calls{"3 update:undo", "3 render:undo"}));
  f.canvas->undo();
  EXPECT_EQ(f.frame(), (Calls{"2 update:undo", "2 render:undo"}));
  f.canvas->redo();
  f.canvas->strokes()[0]->setDirtyState(DirtyState::Grown);  // as a controller may
  EXPECT_EQ(f.frame(),
            (Calls{"0 update:grown", "2 update:redo", "0 render:grown", "2 render:redo"}));
  EXPECT_EQ(f.frame(), Calls{});

  BrushSystemFixture always;  // hooks not at rest: every stroke, every frame
  always.canvas->begin({0.2, 0.5});
  always.canvas->end();
  always.frame();
  EXPECT_EQ(always.frame(), (Calls{"0 update:unchanged", "0 render:unchanged"}));
}

}  // namespace
}  // namespace fxkit
