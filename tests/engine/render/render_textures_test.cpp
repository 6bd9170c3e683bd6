/*
 * Checks how render textures get and keep their size, and what the trace reports of them. A
 * texture has a fixed size, the input's size or a fraction of it, and a change of input size
 * resizes only the last two kinds. A capturing sink collects the trace records, which are turned
 * into text so that names, sizes, kinds and order are compared in one assertion.
 */
#include "engine/render/render_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene.h"
#include "foundation/json_at.h"

namespace fxkit {
namespace {

std::string text(const Value& v) {
  return valueToJson(v).dump();
}

// The renderTexture lines as (name, width, height, kind) text, to compare in one assertion.
std::vector<std::string> sizes(const CapturingTrace& t) {
  std::vector<std::string> out;
  for (const TraceRecord& r : t.records) {
    if (r.op != "renderTexture") continue;
    std::string line;
    // Values are written as JSON, so strings keep their quotes in the expected lines.
    for (const auto& [k, v] : r.fields) line += (line.empty() ? "" : " ") + text(v);
    out.push_back(line);
  }
  return out;
}

TEST(RenderTextures, CreatedFoundAndSizedByKind) {
  Scene s;
  CapturingTrace trace;
  s.trace().setSink(&trace);
  s.setInputSize(100, 50);
  RenderTextures& rts = s.render().renderTextures();
  TexturePtr off = rts.create({.name = "__tmp_rt_1", .width = 30, .height = 20});
  TexturePtr screen =
      rts.create({.name = "screenRT", .width = 1, .height = 1, .kind = RenderTextureKind::Screen});
  // A tenth of 100 x 50 is 10 x 5; at 200 x 80 it becomes 20 x 8.
  TexturePtr tenth = rts.createRelative({.name = "blurRT"}, {0.1, 0.1});
  EXPECT_EQ(rts.find("__tmp_rt_1"), off);
  EXPECT_EQ(rts.find("missing"), nullptr);
  EXPECT_TRUE(off->isRenderTarget());
  EXPECT_EQ(screen->width(), 100);

  trace.records.clear();
  // The off-screen texture keeps its size; the one made relative follows, and says so.
  s.setInputSize(200, 80);
  // The blurRT line comes first although screenRT was created earlier: the order is not that of
  // creation.
  EXPECT_EQ(sizes(trace), (std::vector<std::string>{"\"blurRT\" 20 8 \"relative\"",
                                                    "\"screenRT\" 200 80 \"screen\""}));
  EXPECT_EQ(off->width(), 30);

  trace.records.clear();
  s.setInputSize(200, 80);   // no change, no lines
  rts.resize(*tenth, 5, 5);  // a fixed size from now on
  s.setInputSize(400, 400);
  // The one blurRT line comes from resize() itself, which also turns its kind to offscreen; the
  // change to 400 x 400 then leaves it alone.
  EXPECT_EQ(sizes(trace), (std::vector<std::string>{"\"blurRT\" 5 5 \"offscreen\"",
                                                    "\"screenRT\" 400 400 \"screen\""}));
}

TEST(RenderTextures, RelativeSizeOfTenPixelsAndUnusableScales) {
  Scene s;
  s.setInputSize(4000, 3000);
  RenderTextures& rts = s.render().renderTextures();
  TexturePtr cam = rts.createRelative({.name = "CameraPyr7"}, {1, 1});
  // The scales multiply back to 10 only up to rounding: a product just under 10, simply cut to an
  // integer, would give 9.
  rts.setRelativeSize(*cam, {10.0 / 4000, 10.0 / 3000});
  EXPECT_EQ(cam->width(), 10);
  EXPECT_EQ(cam->height(), 10);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Vec2 bad : {Vec2{nan, 1}, Vec2{-1, 1}, Vec2{INFINITY, 1}}) {
    rts.setRelativeSize(*cam, bad);
    EXPECT_EQ(cam->width(), 10);
  }
  // 4000 * 1e9 is 4e12, more than a 32-bit int holds, so the limit has to apply before the
  // conversion.
  rts.setRelativeSize(*cam, {1e9, 1e9});  // clamped to the largest texture side
  EXPECT_EQ(cam->width(), kMaxImageSide);
  rts.resize(*cam, 2, 1);
  EXPECT_EQ(s.render().readPixels(*cam).size(), 8u);
}

TEST(RenderTextures, VisibilityAndPassTargetsAreTraced) {
  Scene s;
  CapturingTrace trace;
  Entity* e = s.createEntity("Pass1");
  Material* m = s.render().createMaterial("pass1");
  s.attach(e->add(std::make_unique<MeshRenderer>()), m);
  // The sink is set only after the entity and material are attached, so the setup stays out of the
  // expected lines.
  s.trace().setSink(&trace);
  e->setVisible(false);
  TexturePtr rt = s.render().renderTextures().create({.name = "__tmp_rt_1", .width = 4, .height = 4});
  m->setPassTarget(0, rt);
  m->setPassTarget(0, nullptr);  // the screen
  EXPECT_FALSE(e->visible());
  std::vector<std::string> lines;
  for (const TraceRecord& r : trace.records) {
    std::string line = r.op;
    for (const auto& [k, v] : r.fields) line += " " + k + "=" + text(v);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "visible entity=\"Pass1\" value=false",
                       "renderTexture texture=\"__tmp_rt_1\" width=4 height=4 kind=\"offscreen\"",
                       "target entity=\"Pass1\" material=\"pass1\" pass=0 texture=\"__tmp_rt_1\"",
                       "target entity=\"Pass1\" material=\"pass1\" pass=0 texture=null",
                   }));
}

}  // namespace
}  // namespace fxkit
