/*
 * Checks the automatic cut-out stroke through its static helpers and through whole strokes painted
 * in a sample package, then the algorithm graph on its own. The tests play the algorithm's part:
 * paint() draws a stroke, offerResult() puts a mask into the scene's graph, and further frames let
 * the stroke pick it up. What happened is read back from the trace, the log, the layer's pixels
 * and the step counter in the canvas entity's table.
 */
#include <gtest/gtest.h>

#include "brush/auto_cutout.h"
#include "brush/matting_names.h"
#include "brush_fixture.h"
#include "engine/services/algorithm_graph.h"

namespace fxkit::test {
namespace {

using Auto = AutoCutoutStroke;

TEST(AutoCutout, WorkingSizeThresholdOverlapAndGrowth) {
  struct Size {
    double w, h, x, y;
  };
  // The shorter side becomes 256 and the other keeps the ratio: 1080 x 1920 gives 256 x 455.11. A
  // size with a zero side comes back unchanged, which avoids dividing by zero.
  for (const Size& s : {Size{1080, 1920, 256, 1920 * 256.0 / 1080}, Size{1920, 1080, 1920 * 256.0 / 1080, 256},
                        Size{512, 512, 256, 256}, Size{0, 700, 0, 700}}) {
    const Vec2 v = Auto::getAlgorithmProperSize(s.w, s.h);
    EXPECT_DOUBLE_EQ(v.x, s.x) << s.w << " x " << s.h;
    EXPECT_DOUBLE_EQ(v.y, s.y) << s.w << " x " << s.h;
  }
  EXPECT_NEAR(Auto::getAlgorithmProperSize(1080, 1920).y, 455.111, 1e-3);

  // 100 gives the same 0.375 as 800, so the threshold does not keep falling for small inputs.
  for (auto [n, want] : {std::pair{800.0, 0.375}, std::pair{3600.0, 0.4296875}, std::pair{8000.0, 0.484375},
                         std::pair{100.0, 0.375}})
    EXPECT_DOUBLE_EQ(Auto::threshold(n), want) << n;

  const Box a{{0, 0, 0}, {1, 1, 0}};
  struct Overlap {
    Box b;
    bool want;
  };
  for (const Overlap& o : {Overlap{{{1, 0, 0}, {2, 1, 0}}, true},       // touching at an edge
                           Overlap{{{1, 1, 0}, {2, 2, 0}}, true},       // at a corner
                           Overlap{{{1.01, 0, 0}, {2, 1, 0}}, false},   // apart on x
                           Overlap{{{0, -2, 0}, {1, -0.5, 0}}, false},  // apart on y
                           Overlap{{{0.2, 0.2, 0}, {0.4, 0.4, 0}}, true}}) {
    // Asked in both orders, since the answer must not depend on which box comes first.
    EXPECT_EQ(Auto::intersects(&a, &o.b), o.want);
    EXPECT_EQ(Auto::intersects(&o.b, &a), o.want);
  }
  EXPECT_FALSE(Auto::intersects(&a, nullptr));
  EXPECT_FALSE(Auto::intersects(nullptr, &a));

  Box grown{{0, 0, 0.5}, {1, 1, 0.5}};
  Auto::expandBBox(grown, 0.2, 0.2, 0.8, 0.8);  // inside: nothing moves
  EXPECT_EQ(grown, (Box{{0, 0, 0.5}, {1, 1, 0.5}}));
  // The arguments are min x, min y, max x, max y. Here -1 and 2 lie outside and move their sides,
  // while both 0.5 values lie inside and are ignored.
  Auto::expandBBox(grown, -1, 0.5, 0.5, 2);  // only outward, per side; z untouched
  EXPECT_EQ(grown, (Box{{-1, 0, 0.5}, {1, 2, 0.5}}));
}

AlgorithmGraph& graphOf(BrushFixture& f) { return algorithmGraph(f.fx->scene()); }

// The step counts sent to the algorithm, in trace order, so a test can compare the whole sequence
// of feeds.
std::vector<int> sentStepCounts(const BrushFixture& f) {
  std::vector<int> out;
  for (const auto& r : f.trace.records)
    if (r.op == "algorithm" && r["param"] == Value(std::string(matting::kStepCount)))
      out.push_back(static_cast<int>(*r["value"].asNumber()));
  return out;
}

// The first frame sees only the starting point; move and end both arrive before the second, so the
// stroke already has its end when that frame runs.
void paint(BrushFixture& f) {
  f.canvas->begin({0.3, 0.3});
  f.frame();
  f.canvas->move({0.6, 0.5});
  f.canvas->end();
  f.frame();
}

// Every mask pixel has the same alpha, so the threshold accepts or rejects the mask as a whole:
// 200 / 255 is about 0.78, above the thresholds checked earlier. Call this before the frame that
// should find the result.
void offerResult(BrushFixture& f, std::optional<Box> box, std::uint8_t alpha = 200) {
  auto mask = std::make_shared<ImageBuffer>();
  mask->width = 16;
  mask->height = 12;
  mask->channels = 1;
  mask->pixels.assign(16 * 12, alpha);
  AlgorithmResult r;
  r.images.emplace(std::string(matting::kMask), mask);
  r.box = box;
  graphOf(f).setResult(f.fx->scene().effectName, matting::kNode, 0, r);
}

TEST(AutoCutout, StartSetsTheSharedStateAndOnlyTheNewModelPackageNamesItsModel) {
  for (const char* package : {"auto-cutout", "auto-cutout-new-model"}) {
    SCOPED_TRACE(package);
    for (bool table : {true, false}) {
      // The edit empties the canvas entity's components before the package is loaded, so the
      // second round starts with no table.
      BrushFixture f(package, table ? std::function<void(Json&)>{} : withoutTable);
      f.canvas->begin({0.5, 0.5});
      auto* t = f.canvas->entity()->get<KeyValueTable>();
      ASSERT_NE(t, nullptr);  // made when missing
      EXPECT_EQ(t->get(matting::kStepCount), Value(-1));
      EXPECT_TRUE(graphOf(f).nodeEnabled(matting::kGraph, matting::kNode));
      EXPECT_EQ(graphOf(f).nodeInt(matting::kGraph, matting::kNode, matting::kReinit), 0);
      const auto model = graphOf(f).nodeString(matting::kGraph, matting::kNode, matting::kModelName);
      if (std::string(package) == "auto-cutout") EXPECT_FALSE(model);
      else EXPECT_EQ(model, "zr_interactive_matting");
    }
  }
}

// Without a result every grown frame feeds again: -1 (reinitialising), 0 ... 6, then the
// counter wraps to a reinitialisation.
TEST(AutoCutout, FeedsWithoutResultCountStepsAndWrapAtSeven) {
  BrushFixture f("auto-cutout");
  paint(f);
  // With the two frames in paint() this makes eleven, which lead to the ten feeds listed below.
  f.frame(9);
  EXPECT_EQ(sentStepCounts(f), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, -1, 0}));
  int reinits = 0;
  for (const auto& r : f.trace.records)
    if (r.op == "algorithm" && r["param"] == Value(std::string(matting::kReinit)) && r["value"] == Value(1)) ++reinits;
  // One for each -1 in the sequence above.
  EXPECT_EQ(reinits, 2);
  EXPECT_TRUE(f.logged(LogLevel::Error, std::string(Auto::kTag), "onStrokeRender mattingResult is nil."));
  // The table holds the count for the next feed, one ahead of the last one sent, which was 0.
  EXPECT_EQ(f.canvas->entity()->get<KeyValueTable>()->get(matting::kStepCount), Value(1));
  // The mask fed is the coverage at the working size (64 x 48: 341.33 x 256, rounded).
  const TexturePtr& fed = graphOf(f).input(1);
  ASSERT_NE(fed, nullptr);
  EXPECT_EQ(fed->width(), 341);
  EXPECT_EQ(fed->height(), 256);
  EXPECT_EQ(f.commandBuffersWith("cropMesh"), 0);
}

TEST(AutoCutout, ResultMaskIsCompositedOverTheGrownBoxAndUndoRedoRestoreExactly) {
  BrushFixture f("auto-cutout");
  // The layer holds the fixture's pattern, not a flat colour, so a wrong restore shows up.
  const auto before = f.pixels();
  paint(f);
  const Box stroked = f.stroke(0).boundingBox();
  const Box matted{{-0.9, -0.9, 0}, {-0.5, -0.5, 0}};  // beyond the stroke on one corner
  offerResult(f, matted);
  f.frame(2);
  EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
  EXPECT_EQ(f.commandBuffersWith("cropMesh"), 1);
  EXPECT_EQ(graphOf(f).input(1), nullptr);  // cleared at the real finish
  const Box& box = f.stroke(0).boundingBox();
  EXPECT_LE(box.min.x, matted.min.x);
  EXPECT_LE(box.min.y, matted.min.y);
  EXPECT_GE(box.max.x, stroked.max.x);
  EXPECT_GE(box.max.y, stroked.max.y);

  // The mask (alpha 200, above the threshold) covers the whole grown box, not only the stroke.
  const auto after = f.pixels();
  const auto pb = f.pixelBox(0);
  const int w = f.canvas->layer()->width();
  for (int y = 0; y < f.canvas->layer()->height(); ++y)
    for (int x = 0; x < w; ++x) {
      // The box's upper bounds are exclusive. Inside it all four channels must be 255 although the
      // mask holds 200: a mask value above the threshold counts as full coverage, not as a blend
      // weight.
      const bool inside = x >= pb[0] && x < pb[2] && y >= pb[1] && y < pb[3];
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(after[(y * w + x) * 4 + c], inside ? 255 : before[(y * w + x) * 4 + c]) << x << "," << y;
    }

  // Reads the table anew on each call, because undo and redo change the value.
  auto counter = [&] { return f.canvas->entity()->get<KeyValueTable>()->get(matting::kStepCount); };
  const Value fedOnce = counter();
  f.canvas->undo();
  f.frame(2);
  EXPECT_EQ(f.pixels(), before);
  // Undo takes back the one step this stroke had counted, and redo must bring back the same count
  // along with the same pixels.
  EXPECT_EQ(*counter().asNumber(), *fedOnce.asNumber() - 1);
  f.canvas->redo();
  f.frame(2);
  EXPECT_EQ(f.pixels(), after);
  EXPECT_EQ(counter(), fedOnce);
}

TEST(AutoCutout, MaskBelowThresholdAddsNothingAndAResultBoxInsideLeavesTheStrokeBox) {
  BrushFixture f("auto-cutout");
  const auto before = f.pixels();
  paint(f);
  Box inside = f.stroke(0).boundingBox();
  const Box stroked = inside;
  // Only the x sides are pulled in, by 0.01 each, so the result box nowhere reaches beyond the
  // stroke box.
  inside.min.x += 0.01;
  inside.max.x -= 0.01;
  offerResult(f, inside, 90);  // 90 / 255 is below 0.375
  f.frame(2);
  Box aligned = stroked;
  // Half the 64 x 48 layer: a box coordinate c from -1 to 1 falls at pixel (c + 1) * 32 across, so
  // -0.5 is pixel 16. The expected box is the stroke's own, aligned to that grid.
  alignBox(aligned, {32, 24});
  EXPECT_EQ(f.stroke(0).boundingBox(), aligned);
  EXPECT_EQ(f.pixels(), before);
}

TEST(AutoCutout, UndoOfAnUnfinishedStrokeChangesNeitherCounterNorLayer) {
  BrushFixture f("auto-cutout");
  f.canvas->begin({0.3, 0.3});
  f.frame();
  // Taken after the first frame, so the comparison is with the partly drawn stroke, not with the
  // untouched layer.
  const auto drawn = f.pixels();
  f.canvas->undo();
  f.frame();
  EXPECT_TRUE(f.logged(LogLevel::Error, std::string(Auto::kTag), "onStrokeUpdate() stroke is unfinished."));
  EXPECT_EQ(f.canvas->entity()->get<KeyValueTable>()->get(matting::kStepCount), Value(-1));
  EXPECT_EQ(f.pixels(), drawn);
}

TEST(AutoCutout, StrokeOutsideTheValidAreaIsNeverFed) {
  // The valid area shrinks to one far corner, well away from the single point painted at 0.1, 0.1.
  BrushFixture f("auto-cutout", [](Json& j) { j["canvas"]["validArea"] = {0.9, 0.9, 1, 1}; });
  f.canvas->begin({0.1, 0.1});
  f.canvas->end();
  f.frame(3);
  EXPECT_TRUE(sentStepCounts(f).empty());
  EXPECT_EQ(graphOf(f).input(1), nullptr);
  bool warned = false;
  // Only the fixed parts of the message are matched, since the box values printed between them are
  // not what is tested.
  for (const auto& r : f.log.records)
    warned |= r.level == LogLevel::Warning && r.message.starts_with("onStrokeRender() Not intersect, strokeBBox: ") &&
              r.message.find(" canvasValidArea: ") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_EQ(f.commandBuffersWith("cropMesh"), 0);
}

TEST(AlgorithmGraph, AResultMadeToFollowAFeedArrivesThatManyFramesAfterIt) {
  BrushFixture f("auto-cutout");  // for textures to feed
  const TexturePtr& tex = f.canvas->layer();
  // Separate from the scene's graph, so only the tick() calls below advance it.
  AlgorithmGraph g;
  AlgorithmResult r;
  r.box = Box{{0, 0, 0}, {1, 1, 0}};
  // The last two arguments are the input to wait for, 1, and the frames to count after it is fed,
  // 2.
  g.setResultAfterFeed("fx", "node", 0, r, 1, 2);
  g.tick();  // no feed yet: frames do not count
  // Feeding input 2 must not start the count, as the result waits for input 1.
  g.setInput(2, tex);
  EXPECT_EQ(g.result("fx", "node", 0), nullptr);
  g.setInput(1, tex);
  g.tick();
  EXPECT_EQ(g.result("fx", "node", 0), nullptr);
  g.tick();
  ASSERT_NE(g.result("fx", "node", 0), nullptr);
  EXPECT_EQ(g.result("fx", "node", 0)->box, r.box);

  // This result has no box, so the box disappearing shows that it has replaced the earlier one.
  g.setResultAfterFeed("fx", "node", 0, {}, 1, 0);  // at once on the feed
  g.setInput(1, nullptr);                           // clearing is no feed
  EXPECT_TRUE(g.result("fx", "node", 0)->box);
  g.setInput(1, tex);
  EXPECT_FALSE(g.result("fx", "node", 0)->box);
}

}  // namespace
}  // namespace fxkit::test
