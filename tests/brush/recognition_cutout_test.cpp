/*
 * Runs both recognition cutout packages, which take a box and an image as one stroke instead of a
 * path of points. beginTexture() hands the two over, and the next frame draws, finishes and crops
 * the stroke with no end() call. The tests compare the layer, both crops and the undo and redo
 * results byte for byte, then check the matting state left with and without the canvas's key-value
 * table.
 */
#include <gtest/gtest.h>

#include "brush/matting_names.h"
#include "brush_fixture.h"
#include "engine/services/algorithm_graph.h"

namespace fxkit::test {
namespace {

constexpr const char* kPackages[] = {"recognition-cutout", "recognition-cutout-blit"};

// White pixels with only the alpha varying, so a result of 230 on every channel must come from the
// alpha and not from the colour, which would give 255.
std::shared_ptr<const ImageBuffer> object(std::uint8_t alpha) {
  auto img = std::make_shared<ImageBuffer>();
  img->width = 8;
  img->height = 6;
  img->channels = 4;
  for (int i = 0; i < 48; ++i) img->pixels.insert(img->pixels.end(), {255, 255, 255, alpha});
  return img;
}

const Box kBox{{-0.5, -0.3, 0}, {0.4, 0.6, 0}};

// One grown frame draws the object (its alpha on every channel, over the aligned box only),
// finishes the stroke and makes both crops; undo and redo restore exactly.
TEST(RecognitionCutout, OneFrameDrawsFinishesAndCropsAndTheHistoryRestoresIt) {
  for (const char* package : kPackages) {
    SCOPED_TRACE(package);
    BrushFixture f(package);
    const auto before = f.pixels();
    f.canvas->beginTexture(kBox, object(230));
    f.frame();
    EXPECT_TRUE(f.stroke(0).finished());
    EXPECT_TRUE(f.stroke(0).finishCalled());
    const auto after = f.pixels();
    const auto box = f.pixelBox(0);
    const int w = f.canvas->layer()->width();
    for (int y = 0; y < f.canvas->layer()->height(); ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= box[0] && x < box[2] && y >= box[1] && y < box[3];
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(after[(y * w + x) * 4 + c], inside ? 230 : before[(y * w + x) * 4 + c]) << x << "," << y;
      }
    EXPECT_EQ(f.pixelsOf(f.stroke(0).redoCache()->texture()), region(after, w, box));
    EXPECT_EQ(f.pixelsOf(f.stroke(0).undoCache()->texture()), region(before, w, box));
    // Undo comes first, because redo has something to restore only after it; the counts below
    // still expect one crop and one stroke draw after both.
    for (auto [request, want] : {std::pair{&StrokeCanvas::undo, &before}, std::pair{&StrokeCanvas::redo, &after}}) {
      (f.canvas->*request)();
      f.frame(2);
      EXPECT_EQ(f.pixels(), *want);
      EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
    }
    EXPECT_EQ(f.commandBuffersWith("cropMesh"), 1);
    EXPECT_EQ(f.commandBuffersWith("strokeMesh"), 1);
  }
}

TEST(RecognitionCutout, StartLeavesTheMattingCounterAtMinusOneAndReinitAtTwoOnlyWithTheTable) {
  for (const char* package : kPackages) {
    for (bool table : {true, false}) {
      SCOPED_TRACE(std::string(package) + (table ? " with table" : " without"));
      // The conditional needs one type for both branches, so the empty edit is spelled as a
      // std::function.
      BrushFixture f(package, table ? std::function<void(Json&)>{} : withoutTable);
      f.canvas->beginTexture(kBox, object(255));
      f.frame(2);
      const auto reinit = algorithmGraph(f.fx->scene()).nodeInt(matting::kGraph, matting::kNode, matting::kReinit);
      auto* t = f.canvas->entity()->get<KeyValueTable>();
      if (table) {
        EXPECT_EQ(t->get(matting::kStepCount), Value(-1));
        EXPECT_EQ(reinit, 2);
      } else {
        EXPECT_EQ(t, nullptr);
        EXPECT_FALSE(reinit);
      }
      EXPECT_TRUE(f.logged(LogLevel::Trace, "KX_EFFECT_TAG CutOut-Recognition", "onStrokeStart()"));
    }
  }
}

}  // namespace
}  // namespace fxkit::test
