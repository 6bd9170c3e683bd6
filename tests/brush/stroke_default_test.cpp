#include <gtest/gtest.h>

#include "brush_fixture.h"

namespace fxkit::test {
namespace {

void onePass(Json& j) {
  for (auto& m : j["materials"])
    if (m["name"] == "inpaintPen") m["passes"] = 1;
}

// One image of a single colour, as a texture stroke's coverage or a stored "StrokeTexture".
std::shared_ptr<const ImageBuffer> solid(std::array<std::uint8_t, 4> rgba, int side = 4) {
  auto img = std::make_shared<ImageBuffer>();
  img->width = img->height = side;
  img->channels = 4;
  for (int i = 0; i < side * side; ++i) img->pixels.insert(img->pixels.end(), rgba.begin(), rgba.end());
  return img;
}

const Box kTextureBox{{-0.5, -0.25, 0}, {0.25, 0.5, 0}};

void paintTexture(BrushFixture& f) {
  f.canvas->beginTexture(kTextureBox, solid({200, 100, 50, 128}));
  f.frame();
}

struct Kind {
  const char* name;
  std::function<void(Json&)> edit;
  void (*draw)(BrushFixture&);
};

const Kind kKinds[] = {
    {"two passes", {}, paintThreeSegments},
    {"one pass", onePass, paintThreeSegments},
    {"texture stroke", {}, paintTexture},
};

TEST(StrokeDefault, UndoAndRedoRestoreExactlyAndNothingOutsideTheBoxChanges) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    BrushFixture f("inpainting-pen", kind.edit);
    const auto before = f.pixels();
    kind.draw(f);
    const auto after = f.pixels();
    ASSERT_NE(after, before);
    EXPECT_TRUE(f.stroke(0).finishCalled());

    const auto box = f.pixelBox(0);
    const int w = f.canvas->layer()->width();
    ASSERT_NO_FATAL_FAILURE(expectSameOutsideBox(f, before, after, box));
    EXPECT_EQ(f.pixelsOf(f.stroke(0).undoCache()->texture()), region(before, w, box));
    EXPECT_EQ(f.pixelsOf(f.stroke(0).redoCache()->texture()), region(after, w, box));

    expectUndoRedoDrawBack(f, before, after);
    EXPECT_EQ(f.commandBuffersWith("cropMesh"), 1);
    for (const LogRecord& r : f.log.records) EXPECT_NE(r.level, LogLevel::Error) << r.message;
  }
}

TEST(StrokeDefault, OnePassDrawsStraightIntoTheLayerWithoutCoverageTextureOrRectMesh) {
  BrushFixture f("inpainting-pen", onePass);
  paintThreeSegments(f);
  EXPECT_EQ(f.commandBuffersWith("outputTex"), 0);
  EXPECT_EQ(f.commandBuffersWith("rectMesh"), 0);
  // The brush's disc lands in the layer as it is, over the pattern the fixture filled.
  const auto px = f.pixels();
  const int w = f.canvas->layer()->width(), h = f.canvas->layer()->height();
  const int x = static_cast<int>(0.2 * w), y = static_cast<int>(0.3 * h);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(px[(y * w + x) * 4 + c], 255);
}

// The composite lays the coverage over the layer by its alpha, rounded to the byte.
TEST(StrokeDefault, GivenStrokeTextureIsCompositedInsteadOfTheDrawnCoverage) {
  struct Case {
    std::array<std::uint8_t, 4> colour;
  };
  for (const Case& c : {Case{{10, 200, 30, 255}}, Case{{200, 100, 50, 128}}, Case{{90, 0, 255, 0}}}) {
    SCOPED_TRACE(static_cast<int>(c.colour[3]));
    const auto colour = c.colour;
    BrushFixture f("inpainting-pen", [&](Json& j) {
      j["canvas"]["stroke"]["properties"] = {
          {"StrokeTexture",
           {{"$image", {{"width", 4}, {"height", 4}, {"fill", {colour[0], colour[1], colour[2], colour[3]}}}}}}};
    });
    const auto before = f.pixels();
    f.canvas->begin({0.5, 0.5});
    f.canvas->end();
    f.frame();
    const auto after = f.pixels();
    const auto box = f.pixelBox(0);
    const int w = f.canvas->layer()->width();
    // Every pixel of the segment's box, not only those under the brush's disc.
    for (int y = box[1]; y < box[3]; ++y)
      for (int x = box[0]; x < box[2]; ++x)
        for (int i = 0; i < 4; ++i) {
          const int l = before[(y * w + x) * 4 + i], a = colour[3];
          ASSERT_EQ(after[(y * w + x) * 4 + i], (l * (255 - a) + colour[i] * a + 127) / 255) << x << "," << y;
        }
  }
}

TEST(StrokeDefault, TexCoordIndexAdvancesByEachStrokesQuadsAndCarriesOver) {
  BrushFixture f("inpainting-pen");
  paintThreeSegments(f);  // 8, 16, 24 vertices: 2 + 4 + 6
  EXPECT_EQ(f.canvas->brushConfig().texCoordIndex, 12);
  f.canvas->begin({0.5, 0.5});
  f.canvas->end();
  f.frame();
  EXPECT_EQ(f.canvas->brushConfig().texCoordIndex, 14);
  // An unfinished stroke has added nothing yet.
  f.canvas->begin({0.4, 0.4});
  f.frame();
  EXPECT_EQ(f.canvas->brushConfig().texCoordIndex, 14);
  EXPECT_TRUE(f.logged(LogLevel::Info, "KX_BRUSH2D_TAG", "stroke_default onStrokeFinish"));
}

TEST(StrokeDefault, StartPointAndResolutionReachTheBrushMaterial) {
  BrushFixture f("inpainting-pen");
  paintThreeSegments(f);
  Material* m = f.canvas->brushConfig().material;
  EXPECT_EQ(m->getVec2("resolution"), (Vec2{64, 48}));
  EXPECT_EQ(m->getFloat("baseResolution"), 720);
  // The first touch point (0.2, 0.3) in canvas coordinates.
  const auto start = m->getVec2("start");
  ASSERT_TRUE(start);
  EXPECT_NEAR(start->x, -0.6, 1e-9);
  EXPECT_NEAR(start->y, -0.4, 1e-9);
}

// A restored stroke keeps the box it was given, unaligned, and never makes crops; an undo
// then finds its slot empty and draws nothing. A stroke of this session has its box aligned.
TEST(StrokeDefault, StrokeRestoredFromContextKeepsItsBoxAndNeverCrops) {
  for (bool restored : {false, true}) {
    SCOPED_TRACE(restored);
    BrushFixture f("inpainting-pen");
    f.canvas->begin({0.21, 0.33});
    f.stroke(0).setLoadedFromContext(restored);
    f.frame();
    f.canvas->move({0.63, 0.41});
    f.frame();
    const Box given = f.stroke(0).boundingBox();
    const auto drawn = f.pixels();
    f.canvas->end();  // no new segment
    f.frame(2);
    Box aligned = given;
    alignBox(aligned, {32, 24});
    ASSERT_NE(aligned, given);
    EXPECT_EQ(f.stroke(0).boundingBox(), restored ? given : aligned);
    EXPECT_EQ(f.commandBuffersWith("cropMesh"), restored ? 0 : 1);
    EXPECT_EQ(f.stroke(0).undoCache()->texture() == nullptr, restored);
    f.canvas->undo();
    f.frame(2);
    if (restored) {
      EXPECT_EQ(f.pixels(), drawn);
      EXPECT_TRUE(f.logged(LogLevel::Error, "KX_BRUSH2D_TAG", "onStrokeRender() cacheTex is invalid"));
    } else {
      EXPECT_NE(f.pixels(), drawn);
    }
  }
}

// A texture stroke's undo or redo with a missing slot, or a slot holding no texture, is
// logged and leaves the layer untouched.
TEST(StrokeDefault, TextureStrokeWithoutCropLogsAndDrawsNothing) {
  struct Case {
    const char* name;
    Json caches;
    bool emptySlot;
    bool redo;
    const char* message;
  };
  const Case cases[] = {
      {"no undo slot", {{"undo", false}}, false, false, "onStrokeRender() undoTexCache is invalid"},
      {"no redo slot", {{"redo", false}}, false, true, "onStrokeRender() redoTexCache is invalid"},
      {"empty undo slot", Json::object(), true, false, "onStrokeRender() cacheTex is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrushFixture f("inpainting-pen", [&](Json& j) { j["canvas"]["caches"] = c.caches; });
    paintTexture(f);
    if (c.redo) {
      f.canvas->undo();
      f.frame(2);
    }
    if (c.emptySlot) f.stroke(0).undoCache()->setTexture(nullptr);
    const auto shown = f.pixels();
    c.redo ? f.canvas->redo() : f.canvas->undo();
    f.frame(2);
    EXPECT_TRUE(f.logged(LogLevel::Error, "KX_BRUSH2D_TAG", c.message));
    EXPECT_EQ(f.pixels(), shown);
    EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
  }
}

// The texture stroke is drawn once and finished by its controller; it takes no input, so a
// stroke begun after it starts afresh rather than ending it again.
TEST(StrokeDefault, TextureStrokeIsDrawnOnceAndLeavesNoActiveStroke) {
  BrushFixture f("inpainting-pen");
  paintTexture(f);
  EXPECT_EQ(f.canvas->activeStroke(), nullptr);
  EXPECT_TRUE(f.stroke(0).finished());
  const auto drawn = f.pixels();
  f.frame(3);
  EXPECT_EQ(f.pixels(), drawn);
  EXPECT_EQ(f.commandBuffersWith("rectMesh"), 1);
  paintThreeSegments(f);
  EXPECT_EQ(f.commandBuffersWith("rectMesh"), 4);
  f.canvas->undo();
  f.frame(2);
  EXPECT_EQ(f.pixels(), drawn);
}

}  // namespace
}  // namespace fxkit::test

namespace fxkit::test {
namespace {

std::vector<Json> buffersNamed(const BrushFixture& f, const std::string& name) {
  std::vector<Json> out;
  for (const auto& r : f.trace.records)
    if (r.op == "commandBuffer" && r["name"] == Value(name)) out.push_back(valueToJson(r["commands"]));
  return out;
}

bool copiesTheLayer(const Json& commands) {
  for (const Json& c : commands)
    if (c["cmd"] == "copy") return true;
  return false;
}

void paintUnfinished(BrushFixture& f) {
  f.canvas->begin({0.2, 0.3});
  f.frame();
  f.canvas->move({0.6, 0.4});
  f.frame();
  f.canvas->move({0.7, 0.7});
  f.frame();
}

// With needCache the stroke texture takes the range box's pixel size and the layer under it;
// the saved layer ends cleared, so the undo crop made at the finish is transparent.
TEST(StrokeDefaultSubStroke, NeedCacheKeepsTheRangeInTheStrokeTexture) {
  BrushFixture f("inpainting-pen");
  paintUnfinished(f);
  f.canvas->subStrokeRender(0, 2, true);
  f.frame();
  const TexturePtr& kept = f.stroke(0).strokeTexture();
  ASSERT_NE(kept, nullptr);
  const auto box = f.pixelBox(0);  // the range box, handed to the stroke
  EXPECT_EQ(kept->width(), box[2] - box[0]);
  EXPECT_EQ(kept->height(), box[3] - box[1]);
  EXPECT_EQ(f.pixelsOf(kept), region(f.pixels(), f.canvas->layer()->width(), box));
  ASSERT_EQ(buffersNamed(f, "brush_substroke_cache_cmd").size(), 1u);
  f.canvas->end();
  f.frame();
  const auto undo = f.pixelsOf(f.stroke(0).undoCache()->texture());
  EXPECT_TRUE(std::all_of(undo.begin(), undo.end(), [](std::uint8_t b) { return b == 0; }));
}

// A range that does not start at segment 0 starts afresh (start point, cleared coverage, layer
// saved) only with "clearRT" true on the "Graffiti_pen" table; nothing is drawn after the finish.
TEST(StrokeDefaultSubStroke, ClearRTDecidesWhetherALaterRangeStartsAfresh) {
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear);
    BrushFixture f("inpainting-pen", [&](Json& j) {
      for (auto& e : j["entities"])
        if (e["name"] == "Graffiti_pen")
          e["components"][0]["entries"] = clear ? Json{{"clearRT", true}} : Json::object();
    });
    paintUnfinished(f);
    f.canvas->subStrokeRender(1, 2, false);
    f.frame();
    const auto buffers = buffersNamed(f, "brush_substroke_render_cmd");
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(copiesTheLayer(buffers[0]), clear);
    EXPECT_EQ(buffers[0][0] == (Json{{"cmd", "setRenderTarget"}, {"texture", "outputTex"}}) &&
                  buffers[0][1]["cmd"] == "clear",
              clear);
    f.canvas->end();
    f.frame();
    f.canvas->subStrokeRender(0, 2, true);
    f.frame();
    EXPECT_EQ(buffersNamed(f, "brush_substroke_render_cmd").size(), 1u);
  }
}

}  // namespace
}  // namespace fxkit::test
