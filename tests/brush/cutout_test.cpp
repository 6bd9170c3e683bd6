/*
 * Paints strokes with the cutout brush and eraser packages through a BrushFixture and checks the
 * layer bytes, crops, logs and trace they leave. Input goes through the canvas calls begin, move,
 * end, undo and redo, but drawing happens only when frame() runs, so the tests step frames between
 * requests and assertions. With both caches on, the finishing frame makes one crop of the stroke's
 * box from before the stroke and one from after it, and undo and redo draw those crops back. The
 * scenarios shared by both packages loop over kTools.
 */
#include <gtest/gtest.h>

#include "brush/matting_names.h"
#include "brush_fixture.h"
#include "engine/services/algorithm_graph.h"
#include "engine/render/raster.h"

namespace fxkit::test {
namespace {

struct Tool {
  const char* package;
  const char* tag;
  bool tracesStart;
};
// The eraser logs under the bare tag and is silent at stroke start, so tests that loop over this
// table take the expected tag and trace from it instead of fixing them.
constexpr Tool kTools[] = {{"cutout-brush", "KX_EFFECT_TAG Cutout", true}, {"cutout-eraser", "KX_EFFECT_TAG", false}};

// The index in the text fits a stroke that has only its first segment, as in the test that holds
// the pointer still.
const char* kNoSegment = "onStrokeUpdate() submesh is not increasing. self.subMeshIndex = 0";
const char* kUnfinished = "onStrokeUpdate() stroke is unfinished.";

TEST(CutoutStroke, UndoAndRedoRestoreThePixelsAndNothingOutsideTheBoxChanges) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.package);
    BrushFixture f(tool.package);
    const auto before = f.pixels();
    paintThreeSegments(f);
    const auto after = f.pixels();
    ASSERT_NE(after, before);

    // The box is {x0, y0, x1, y1} in layer pixels with the far edges excluded, so its width is
    // box[2] - box[0].
    const auto box = f.pixelBox(0);
    const int w = f.canvas->layer()->width();
    // A fatal assertion in a helper only returns from that helper; the wrapper also stops this
    // test, so later checks don't run on a bad layer.
    ASSERT_NO_FATAL_FAILURE(expectSameOutsideBox(f, before, after, box));

    // The crops: the stroke box at the half resolution, before and after the stroke.
    const Texture& undoCrop = *f.stroke(0).undoCache()->texture();
    const Texture& redoCrop = *f.stroke(0).redoCache()->texture();
    EXPECT_EQ(undoCrop.width(), box[2] - box[0]);
    EXPECT_EQ(undoCrop.height(), box[3] - box[1]);
    EXPECT_EQ(f.fx->scene().render().readPixels(undoCrop), region(before, w, box));
    EXPECT_EQ(f.fx->scene().render().readPixels(redoCrop), region(after, w, box));

    expectUndoRedoDrawBack(f, before, after);
    // The crops were made once, in the finishing frame.
    EXPECT_EQ(f.commandBuffersWith("cropMesh"), 1);
    EXPECT_EQ(f.commandBuffersWith("cacheMesh"), 2);
  }
}

TEST(CutoutStroke, OneSegmentStrokeDrawsAndCropsInItsFirstFrame) {
  BrushFixture f("cutout-brush");
  const auto before = f.pixels();
  // Begin and end both arrive before any frame, so a single frame has to draw the only segment,
  // crop it and finish the stroke.
  f.canvas->begin({0.5, 0.5});
  f.canvas->end();
  f.frame();
  EXPECT_NE(f.pixels(), before);
  EXPECT_EQ(f.controller(0)->getField("cacheFlag"), Value(true));
  const auto box = f.pixelBox(0);
  EXPECT_EQ(f.pixelsOf(f.stroke(0).redoCache()->texture()), region(f.pixels(), 64, box));
  EXPECT_EQ(f.pixelsOf(f.stroke(0).undoCache()->texture()), region(before, 64, box));
  // The finish ran after that render: the generating components are gone.
  EXPECT_EQ(f.stroke(0).entity()->get<BrushMeshGenerator>(), nullptr);
  EXPECT_EQ(f.stroke(0).entity()->get<BrushInputProcessor>(), nullptr);
}

TEST(CutoutStroke, FinishingFrameWithoutNewSegmentMakesTheCrops) {
  BrushFixture f("cutout-brush");
  f.canvas->begin({0.3, 0.3});
  f.frame();
  f.canvas->move({0.6, 0.5});
  f.frame();
  const auto drawn = f.pixels();
  // The last segment is already drawn, so this frame carries the finish alone: it must crop
  // without adding a segment and without changing a pixel.
  f.canvas->end();
  f.frame();
  EXPECT_FALSE(f.log.contains(kNoSegment));
  EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Cached);
  EXPECT_EQ(f.controller(0)->getField("cacheFlag"), Value(true));
  EXPECT_EQ(f.pixels(), drawn);
  f.frame(3);
  EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
  EXPECT_EQ(f.commandBuffersWith("cropMesh"), 1);
}

TEST(CutoutStroke, UnchangedRenderBeforeTheCropsDoesNotReturnEarly) {
  BrushFixture f("cutout-brush");
  f.canvas->begin({0.4, 0.4});
  f.frame();
  const auto buffers = f.trace.records.size();
  f.frame();  // unchanged, unfinished: nothing drawn
  EXPECT_EQ(f.trace.records.size(), buffers);
  f.stroke(0).setFinished(true);  // finished while unchanged: the render makes the crops
  f.frame();
  EXPECT_EQ(f.controller(0)->getField("cacheFlag"), Value(true));
  EXPECT_EQ(f.commandBuffersWith("cropMesh"), 1);
}

TEST(CutoutStroke, MissingSegmentWarnsAndUnfinishedUndoIsRefusedUnderTheToolTag) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.package);
    BrushFixture f(tool.package);
    f.canvas->begin({0.5, 0.5});
    f.frame();
    f.canvas->move({0.5, 0.5});  // less than a pixel: no new segment
    f.frame();
    EXPECT_TRUE(f.logged(LogLevel::Warning, tool.tag, kNoSegment));
    EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);

    const auto drawn = f.pixels();
    f.canvas->undo();
    f.frame();
    EXPECT_TRUE(f.logged(LogLevel::Error, tool.tag, kUnfinished));
    EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
    // A refused undo must not move the history, so the stroke still counts as applied.
    EXPECT_EQ(f.canvas->applied(), 1u);
    f.stroke(0).setDirtyState(DirtyState::Redo);
    f.frame();
    EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
    EXPECT_EQ(f.pixels(), drawn);
  }
}

// An undo while the stroke is being drawn is refused, and costs no input: whether it comes
// after a pending move (which it must not hide) or before one (which must not hide it), the
// layer ends as it would without it.
TEST(CutoutStroke, RefusedUndoLosesNoSegmentAndIsAlwaysReported) {
  enum class Undo { None, AfterMove, BeforeMove };
  // Paints an L from (0.1, 0.2) to (0.9, 0.2) to (0.9, 0.8) and returns the final pixels. The
  // corner matters: if the refused undo swallowed the first move, the path would run straight from
  // start to end and the layer would differ from the plain run.
  auto run = [](const Tool& tool, Undo undo) {
    BrushFixture f(tool.package, {}, 100, 100);
    f.canvas->begin({0.1, 0.2});
    f.frame();
    if (undo == Undo::BeforeMove) f.canvas->undo();
    f.canvas->move({0.9, 0.2});
    if (undo == Undo::AfterMove) f.canvas->undo();
    f.frame();
    f.canvas->move({0.9, 0.8});
    f.frame();
    f.canvas->end();
    f.frame(2);
    EXPECT_EQ(f.logged(LogLevel::Error, tool.tag, kUnfinished), undo != Undo::None);
    for (const LogRecord& r : f.log.records) EXPECT_NE(r.level, LogLevel::Warning) << r.message;
    EXPECT_EQ(f.canvas->applied(), 1u);
    return f.pixels();
  };
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.package);
    const auto plain = run(tool, Undo::None);
    for (Undo undo : {Undo::AfterMove, Undo::BeforeMove})
      EXPECT_TRUE(run(tool, undo) == plain) << "undo " << static_cast<int>(undo);
  }
}

TEST(CutoutStroke, WithoutRedoCacheOnlyTheUndoCropIsMadeAndRedoDrawsNothing) {
  BrushFixture f("cutout-brush", [](Json& j) { j["canvas"]["caches"] = {{"redo", false}}; });
  const auto before = f.pixels();
  paintThreeSegments(f);
  EXPECT_EQ(f.stroke(0).redoCache(), nullptr);
  ASSERT_NE(f.stroke(0).undoCache()->texture(), nullptr);
  // The undo crop still works alone. The redo request then finds no cache and leaves the undone
  // layer, and the cacheMesh count of 1 shows that only the undo drew.
  f.canvas->undo();
  f.frame(2);
  EXPECT_EQ(f.pixels(), before);
  f.canvas->redo();
  f.frame(2);
  EXPECT_EQ(f.pixels(), before);
  EXPECT_EQ(f.commandBuffersWith("cacheMesh"), 1);
}

TEST(CutoutStroke, StartResetsTheSharedMattingStateOnlyWhereTheTableExists) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.package);
    {
      BrushFixture f(tool.package);
      auto* table = f.canvas->entity()->get<KeyValueTable>();
      // Seeds values the reset doesn't write, 5 and 0, so finding -1 and 1 afterwards proves
      // begin() wrote them. No frame runs in between, so the reset happens inside begin() itself.
      table->set(matting::kStepCount, 5);
      algorithmGraph(f.fx->scene()).setNodeInt(matting::kGraph, matting::kNode, matting::kReinit, 0);
      f.canvas->begin({0.5, 0.5});
      EXPECT_EQ(f.logged(LogLevel::Trace, tool.tag, "onStrokeStart()"), tool.tracesStart);
      EXPECT_EQ(table->get(matting::kStepCount), Value(-1));
      // The write is in the trace, before the matting parameter.
      ASSERT_GE(f.trace.records.size(), 2u);
      // The matting parameter is the newest record, so the table write is the one before it; the
      // size check above keeps this subtraction from wrapping.
      const TraceRecord& write = f.trace.records[f.trace.records.size() - 2];
      EXPECT_EQ(write.op, "table");
      EXPECT_EQ(write.fields,
                (std::vector<std::pair<std::string, Value>>{{"entity", Value("Canvas")},
                                                            {"key", Value(matting::kStepCount)},
                                                            {"value", Value(-1)}}));
      EXPECT_EQ(algorithmGraph(f.fx->scene()).nodeInt(matting::kGraph, matting::kNode, matting::kReinit), 1);
    }
    {
      BrushFixture f(tool.package, withoutTable);
      const auto before = f.pixels();
      paintThreeSegments(f);
      EXPECT_NE(f.pixels(), before);
      EXPECT_EQ(f.canvas->entity()->get<KeyValueTable>(), nullptr);
      EXPECT_EQ(f.fx->scene().service<AlgorithmGraph>(), nullptr);
    }
  }
}

// Remembers every texture and mesh the commands that run name.
struct CommandWatch {
  // Looks at render targets, drawn meshes and global textures; other commands are ignored. Entries
  // are keyed by name, so a later object with the same name replaces the earlier one.
  void operator()(const CommandList& commands) {
    for (const Command& c : commands) {
      if (auto* s = std::get_if<cmd::SetTarget>(&c)) textures[s->target->name()] = s->target;
      if (auto* d = std::get_if<cmd::DrawMesh>(&c)) meshes[d->mesh->name()] = d->mesh;
      if (auto* g = std::get_if<cmd::SetGlobalTexture>(&c)) textures[g->texture->name()] = g->texture;
    }
  }
  // Weak pointers let the watch see when the last owner lets go without keeping the object alive
  // itself.
  std::map<std::string, std::weak_ptr<Texture>> textures;
  std::map<std::string, std::weak_ptr<const Mesh>> meshes;
};

TEST(CutoutStroke, WhatOnlyDrawingNeededIsReleasedAtFinish) {
  BrushFixture f("cutout-brush");
  auto watch = std::make_shared<CommandWatch>();
  f.fx->scene().render().setCommandObserver([watch](const CommandList& c) { (*watch)(c); });
  paintThreeSegments(f);
  // at() throws for a name that was never seen, so each entry passes only if the object was used
  // and then released.
  for (const char* t : {"targetCache", "outputTex"})
    EXPECT_TRUE(watch->textures.at(t).expired()) << t;
  for (const char* m : {"strokeMesh", "rectMesh", "cropMesh"})
    EXPECT_TRUE(watch->meshes.at(m).expired()) << m;
  // The crops stay, held by the caches.
  EXPECT_FALSE(watch->textures.at("undoTex").expired());
  EXPECT_FALSE(watch->textures.at("redoTex").expired());
  f.canvas->undo();
  f.frame();
  EXPECT_FALSE(watch->meshes.at("cacheMesh").expired());
}

// A stroke's command buffers never name the effect's output: its scratch texture has a name
// of its own, so a trace tells the two apart.
TEST(CutoutStroke, TheScratchTextureIsNotNamedAsTheEffectsOutput) {
  BrushFixture f("cutout-brush");
  auto watch = std::make_shared<CommandWatch>();
  f.fx->scene().render().setCommandObserver([watch](const CommandList& c) { (*watch)(c); });
  paintThreeSegments(f);
  ASSERT_TRUE(watch->textures.contains("outputTex"));
  EXPECT_FALSE(watch->textures.contains(f.fx->scene().render().output()->name()));
}

TEST(CutoutStroke, AnEraserStrokeOnAFullMaskTakesTheCoverageAway) {
  BrushFixture f("cutout-eraser");
  f.fx->scene().render().driver().fillTexture(*f.canvas->layer(), {1, 1, 1, 1});
  const auto before = f.pixels();
  f.canvas->begin({0.5, 0.5});
  f.canvas->end();
  f.frame();
  const std::vector<std::uint8_t> erased = f.pixels();
  // Byte index of the alpha at pixel (32, 24) in a layer 64 wide: (24 * 64 + 32) * 4 + 3 = 6275.
  // Index 3 below is the alpha of the first pixel, which the brush doesn't reach.
  EXPECT_EQ(erased[(24 * 64 + 32) * 4 + 3], 0);  // the centre
  EXPECT_EQ(erased[3], 255);
  f.canvas->undo();
  f.frame();
  EXPECT_EQ(f.pixels(), before);
}

}  // namespace
}  // namespace fxkit::test
