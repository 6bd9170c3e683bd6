// One table of cases run against every driver (tests/support/driver_kinds.h), through the
// engine's own objects (the render context, its texture set, command buffers, materials). For
// a driver that draws, each case names the exact pixels its textures read back; for one that
// does not, the calls the driver receives. Every driver, in every case: no operation names a
// texture it was not told of, a destroyed texture reads back transparent, and the driver holds
// as many textures as are live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/render_context.h"
#include "support/driver_kinds.h"
#include "support/glsl_twins.h"
#include "support/watching_driver.h"

namespace fxkit::test {
namespace {

// ---- Small images.

using Pixel = std::array<std::uint8_t, 4>;
struct Image {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  Pixel at(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

Image pixels(int w, int h, const std::vector<Pixel>& px) {
  Image i{w, h, {}};
  for (const Pixel& p : px) i.rgba.insert(i.rgba.end(), p.begin(), p.end());
  return i;
}
Image solid(int w, int h, Pixel p) {
  return pixels(w, h, std::vector<Pixel>(static_cast<std::size_t>(w) * h, p));
}
// Every pixel different from its neighbours and from those of another seed.
Image pattern(int w, int h, std::uint8_t seed = 9) {
  std::vector<Pixel> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.push_back(
          {static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 7 + 3), seed, 255});
  return pixels(w, h, px);
}
// The image of `w` × `h` whose pixels are the given texels of `from`, row by row.
Image texels(const Image& from, int w, int h, const std::vector<std::array<int, 2>>& xy) {
  std::vector<Pixel> px;
  for (auto [x, y] : xy) px.push_back(from.at(x, y));
  return pixels(w, h, px);
}

// A 2 × 2 image over 4 × 4 pixels: each texel under 2 × 2 of them.
Image doubled(const Image& i) {
  const Pixel a = i.at(0, 0), b = i.at(1, 0), c = i.at(0, 1), d = i.at(1, 1);
  return pixels(4, 4, {a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d});
}

constexpr Pixel kTransparent{0, 0, 0, 0};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Color kBlueColor{0, 0, 1, 1};

// A quad over [x0, x1] × [y0, y1] of the target (canvas coordinates, -1 to 1) with texture
// coordinates [u0, u1] × [v0, v1].
std::shared_ptr<const Mesh> quad(std::array<double, 4> pos,
                                 std::array<double, 4> uv = {0, 0, 1, 1}) {
  auto m = std::make_shared<Mesh>("quad");
  m->positions = {
      {pos[0], pos[1], 0}, {pos[2], pos[1], 0}, {pos[2], pos[3], 0}, {pos[0], pos[3], 0}};
  m->uvs = {{uv[0], uv[1]}, {uv[2], uv[1]}, {uv[2], uv[3]}, {uv[0], uv[3]}};
  m->addSubMesh({0, 1, 2, 0, 2, 3});
  return m;
}
const std::array<double, 4> kWhole{-1, -1, 1, 1};
const std::array<double, 4> kLeftHalf{-1, -1, 0, 1};

// ---- The rig a case runs on: a render context whose driver is watched.

class Rig {
 public:
  explicit Rig(const SuiteDriver& driver) : driver_(driver) {
    ctx.setShaders(projectShaders());
    install("");
    addGlslTwins(ctx);
    log.clear();  // the output's announcement: every case starts after it
  }

  // Textures of the set, by name.
  void make(const std::string& name, int w, int h) {
    tex[name] =
        ctx.textures().create({.name = name, .width = w, .height = h, .renderTarget = true});
  }
  void resize(const std::string& name, int w, int h) {
    flush();
    ctx.textures().resize(*tex.at(name), w, h);
  }
  void upload(const std::string& name, const Image& i) {
    flush();
    ctx.driver().upload(*tex.at(name), i.rgba);
  }
  void fill(const std::string& name, const Color& c) {
    flush();
    ctx.driver().fillTexture(*tex.at(name), c);
  }
  // The last reference goes: the texture is destroyed.
  void drop(const std::string& name) {
    flush();
    tex.erase(name);
  }
  // A driver of the same kind from now on.
  void lateDriver() {
    flush();
    install("late ");
  }

  // Commands, run together at the next step that is not one (or at the end).
  void clear(const std::string& name, const Color& c) {
    cb.setRenderTarget(tex.at(name));
    cb.clearRenderTarget(c);
  }
  void copy(const std::string& from, const std::string& to) {
    cb.copyTexture(tex.at(from), tex.at(to));
  }
  void global(const std::string& param, const std::string& name) {
    cb.setGlobalTexture(param, tex.at(name));
  }
  void draw(const std::string& target, Material* m, int pass, std::shared_ptr<const Mesh> mesh,
            const PropertyBlock* block = nullptr) {
    cb.setRenderTarget(tex.at(target));
    cb.drawMesh(std::move(mesh), Mat4::identity(), m, 0, pass, block);
  }
  Material* material(const std::string& name, const std::string& shader,
                     const std::vector<std::pair<std::string, std::string>>& textures = {}) {
    Material* m = ctx.createMaterial(name, shader);
    for (const auto& [param, t] : textures) m->setTexture(param, tex.at(t));
    return m;
  }

  void flush() {
    if (cb.commands().empty()) return;
    ctx.submit(cb);
    ctx.runCommandBuffers();
    cb.clear();
  }

  // Declared before the context, whose drivers write to them until it goes.
  std::vector<std::string> log;
  std::deque<DriverWatch> watches;              // one per driver set, the current one last
  std::vector<std::shared_ptr<Driver>> inners;  // the drivers watched, in the same order
  TraceHub trace;
  RenderContext ctx{trace, 2, 2};
  std::map<std::string, TexturePtr> tex;
  CommandBuffer cb{"conformance"};

 private:
  void install(const std::string& prefix) {
    inners.push_back(makeSuiteDriver(driver_));
    watches.emplace_back(log, prefix);
    ctx.setDriver(std::make_unique<WatchingDriver>(inners.back(), watches.back()));
  }
  const SuiteDriver& driver_;
};

// ---- The cases.

struct Case {
  std::string name;
  std::function<void(Rig&)> steps;
  std::vector<std::pair<std::string, Image>> expected;  // pixels of a driver that draws
  std::vector<std::string> calls;  // calls a driver receives (drivers that do not draw)
  // Where a driver of GLSL sources differs: its samplers with no texture read transparent
  // black, where a CPU shader draws nothing.
  std::vector<std::pair<std::string, Image>> unboundReadsBlack = {};
};

const std::array<std::array<int, 2>, 5> kOddSizes = {{{1, 1}, {3, 5}, {17, 1}, {1, 31}, {33, 33}}};

std::vector<Case> textureCases() {
  std::vector<Case> out;
  for (auto [w, h] : kOddSizes) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    out.push_back({"UploadReadBack" + size,
                   [w, h](Rig& r) {
                     r.make("a", w, h);
                     r.upload("a", pattern(w, h));
                   },
                   {{"a", pattern(w, h)}},
                   {"create a " + size, "upload a"}});
  }
  // A resize leaves the new size transparent; an upload of the old size is refused.
  out.push_back({"ResizeClearsAndTakesTheNewSize",
                 [](Rig& r) {
                   r.make("a", 3, 5);
                   r.upload("a", pattern(3, 5));
                   r.resize("a", 17, 1);
                   r.upload("a", pattern(3, 5));
                   r.make("b", 1, 31);
                   r.upload("b", pattern(1, 31));
                   r.resize("b", 33, 33);
                   r.upload("b", pattern(33, 33, 4));
                 },
                 {{"a", solid(17, 1, kTransparent)}, {"b", pattern(33, 33, 4)}},
                 {"create a 3x5", "upload a", "resize a 17x1", "upload a", "create b 1x31",
                  "upload b", "resize b 33x33", "upload b"}});
  out.push_back(
      {"FillSetsEveryPixel",
       [](Rig& r) {
         r.make("a", 3, 5);
         r.fill("a", {0.2, 0.4, 0.6, 1});
         r.make("b", 17, 1);
         r.upload("b", pattern(17, 1));
         r.fill("b", {0, 0, 0, 0});
       },
       {{"a", solid(3, 5, {51, 102, 153, 255})}, {"b", solid(17, 1, kTransparent)}},
       {"create a 3x5", "fill a 51,102,153,255", "create b 17x1", "upload b", "fill b 0,0,0,0"}});
  out.push_back({"AViewsClearSetsEveryPixelOfItsTarget",
                 [](Rig& r) {
                   r.make("a", 1, 31);
                   r.upload("a", pattern(1, 31));
                   r.clear("a", {1, 0, 0, 0.6});
                 },
                 {{"a", solid(1, 31, {255, 0, 0, 153})}},
                 {"create a 1x31", "upload a", "view effectOutput", "end", "view a", "end",
                  "view a clear 255,0,0,153", "end"}});
  return out;
}

std::vector<Case> copyCases() {
  std::vector<Case> out;
  out.push_back({"CopyAtEqualSizesIsExact",
                 [](Rig& r) {
                   r.make("a", 3, 5);
                   r.upload("a", pattern(3, 5));
                   r.make("b", 3, 5);
                   r.fill("b", kBlueColor);
                   r.copy("a", "b");
                 },
                 {{"a", pattern(3, 5)}, {"b", pattern(3, 5)}},
                 {"create a 3x5", "upload a", "create b 3x5", "fill b 0,0,255,255",
                  "view effectOutput", "copy a -> b", "end"}});
  // Scaled, each pixel takes the texel under its centre.
  const Image p22 = pattern(2, 2), p32 = pattern(3, 2), p33 = pattern(33, 33);
  out.push_back(
      {"CopyScaledTakesTheTexelUnderEachPixelCentre",
       [](Rig& r) {
         for (auto [name, w, h] : {std::tuple{"up", 2, 2}, {"odd", 3, 2}, {"big", 33, 33}}) {
           r.make(name, w, h);
           r.upload(name, pattern(w, h));
         }
         r.make("up4", 4, 4);
         r.make("odd5", 5, 1);
         r.make("one", 1, 1);
         r.copy("up", "up4");
         r.copy("odd", "odd5");
         r.copy("big", "one");
       },
       {{"up4", doubled(p22)},
        {"odd5", texels(p32, 5, 1, {{0, 1}, {0, 1}, {1, 1}, {2, 1}, {2, 1}})},
        {"one", texels(p33, 1, 1, {{16, 16}})}},
       {"create up 2x2", "upload up", "create odd 3x2", "upload odd", "create big 33x33",
        "upload big", "create up4 4x4", "create odd5 5x1", "create one 1x1", "view effectOutput",
        "copy up -> up4", "copy odd -> odd5", "copy big -> one", "end"}});
  // A source never written is transparent, and so is the copy; a copy onto itself keeps it.
  out.push_back({"CopyOfANeverWrittenSourceClearsAndOntoItselfKeeps",
                 [](Rig& r) {
                   r.make("empty", 1, 1);
                   r.make("b", 1, 1);
                   r.fill("b", kBlueColor);
                   r.make("c", 3, 5);
                   r.upload("c", pattern(3, 5));
                   r.copy("empty", "b");
                   r.copy("c", "c");
                 },
                 {{"b", solid(1, 1, kTransparent)}, {"c", pattern(3, 5)}},
                 {"create empty 1x1", "create b 1x1", "fill b 0,0,255,255", "create c 3x5",
                  "upload c", "view effectOutput", "copy empty -> b", "copy c -> c", "end"}});
  return out;
}

// The calls of one command buffer that binds `target` and draws into it.
std::vector<std::string> drawCalls(const std::string& target,
                                   const std::vector<std::string>& draws) {
  std::vector<std::string> out{"view effectOutput", "end", "view " + target};
  out.insert(out.end(), draws.begin(), draws.end());
  out.push_back("end");
  return out;
}
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Case> drawCases() {
  std::vector<Case> out;
  const Image p22 = pattern(2, 2), p21 = pattern(2, 1);
  out.push_back(
      {"BlitDrawsTheMaterialsTextureOverTheQuad",
       [](Rig& r) {
         r.make("src", 2, 2);
         r.upload("src", pattern(2, 2));
         r.make("dst", 4, 4);
         r.draw("dst", r.material("blit", "blit", {{"_MainTex", "src"}}), 0, quad(kWhole));
       },
       {{"dst", doubled(p22)}},
       concat({"create src 2x2", "upload src", "create dst 4x4"},
              drawCalls("dst", {"draw blit/0"}))});
  // The pixels whose centres the quad does not cover keep what they held.
  out.push_back(
      {"BlitTouchesOnlyThePixelsItsTrianglesCover",
       [](Rig& r) {
         r.make("src", 2, 1);
         r.upload("src", pattern(2, 1));
         r.make("dst", 4, 2);
         r.fill("dst", kBlueColor);
         r.draw("dst", r.material("blit", "blit", {{"_MainTex", "src"}}), 0, quad(kLeftHalf));
       },
       {{"dst", pixels(4, 2,
                       {p21.at(0, 0), p21.at(1, 0), kBlue, kBlue, p21.at(0, 0), p21.at(1, 0), kBlue,
                        kBlue})}},
       concat({"create src 2x1", "upload src", "create dst 4x2", "fill dst 0,0,255,255"},
              drawCalls("dst", {"draw blit/0"}))});
  // What a pass samples: the draw's property block first, then the material, then a global.
  out.push_back({"ABlockOutranksTheMaterialWhichOutranksAGlobal",
                 [](Rig& r) {
                   for (auto [name, seed] : {std::pair{"m", 1}, {"b", 2}, {"g", 3}}) {
                     r.make(name, 1, 1);
                     r.upload(name, pattern(1, 1, static_cast<std::uint8_t>(seed)));
                   }
                   for (const char* dst : {"byBlock", "byMaterial", "byGlobal"}) r.make(dst, 1, 1);
                   PropertyBlock block;  // copied when the draw is recorded
                   block.setTexture("_MainTex", r.tex.at("b"));
                   r.global("_MainTex", "g");
                   Material* withTexture = r.material("blitM", "blit", {{"_MainTex", "m"}});
                   r.draw("byBlock", withTexture, 0, quad(kWhole), &block);
                   r.draw("byMaterial", withTexture, 0, quad(kWhole));
                   r.draw("byGlobal", r.material("blitG", "blit"), 0, quad(kWhole));
                 },
                 {{"byBlock", pattern(1, 1, 2)},
                  {"byMaterial", pattern(1, 1, 1)},
                  {"byGlobal", pattern(1, 1, 3)}},
                 {"create m 1x1",
                  "upload m",
                  "create b 1x1",
                  "upload b",
                  "create g 1x1",
                  "upload g",
                  "create byBlock 1x1",
                  "create byMaterial 1x1",
                  "create byGlobal 1x1",
                  "view effectOutput",
                  "end",
                  "view byBlock",
                  "draw blitM/0",
                  "end",
                  "view byMaterial",
                  "draw blitM/0",
                  "end",
                  "view byGlobal",
                  "draw blitG/0",
                  "end"}});
  // No texture bound, a shader no driver knows, a pass the shader does not have.
  out.push_back(
      {"ADrawWithNothingToRunDrawsNothing",
       [](Rig& r) {
         r.make("src", 1, 1);
         r.upload("src", pattern(1, 1));
         r.make("dst", 3, 5);
         r.fill("dst", kBlueColor);
         r.draw("dst", r.material("unbound", "blit"), 0, quad(kWhole));
         r.draw("dst", r.material("unknown", "no_such_shader", {{"_MainTex", "src"}}), 0,
                quad(kWhole));
         r.draw("dst", r.material("pastLast", "blit", {{"_MainTex", "src"}}), 1, quad(kWhole));
       },
       {{"dst", solid(3, 5, kBlue)}},
       {"create src 1x1", "upload src", "create dst 3x5", "fill dst 0,0,255,255",
        "view effectOutput", "end", "view dst", "draw unbound/0", "end", "view dst",
        "draw unknown/0", "end", "view dst", "draw pastLast/1", "end"},
       {{"dst", solid(3, 5, kTransparent)}}});
  // The brush shaders' first pass: opaque white where the texture coordinates lie in the unit
  // disc (here every pixel but the corners), the rest kept.
  const Image disc = pixels(4, 4,
                            {kBlue, kWhite, kWhite, kBlue, kWhite, kWhite, kWhite, kWhite,  //
                             kWhite, kWhite, kWhite, kWhite, kBlue, kWhite, kWhite, kBlue});
  for (const char* shader : {"cutout_brush", "cutout_eraser"}) {
    out.push_back({std::string(shader) + "CoverageMarksTheUnitDisc",
                   [shader](Rig& r) {
                     r.make("cover", 4, 4);
                     r.fill("cover", kBlueColor);
                     r.draw("cover", r.material("brush", shader), 0, quad(kWhole, {-1, -1, 1, 1}));
                   },
                   {{"cover", disc}},
                   concat({"create cover 4x4", "fill cover 0,0,255,255"},
                          drawCalls("cover", {"draw brush/0"}))});
  }
  // The second pass: the layer with the coverage's alpha added (brush) or taken away (eraser)
  // on every channel, saturated; the coverage's colour plays no part. Drawn into another
  // texture and onto the layer it reads.
  const Image layer = pixels(3, 1, {{10, 20, 30, 40}, {100, 150, 200, 250}, {5, 100, 200, 255}});
  const Image stroke = pixels(3, 1, {{77, 77, 77, 0}, {77, 77, 77, 100}, {77, 77, 77, 255}});
  const Image added = pixels(3, 1, {{10, 20, 30, 40}, {200, 250, 255, 255}, {255, 255, 255, 255}});
  const Image erased = pixels(3, 1, {{10, 20, 30, 40}, {0, 50, 100, 150}, {0, 0, 0, 0}});
  for (auto [shader, want] : {std::pair{"cutout_brush", added}, {"cutout_eraser", erased}}) {
    out.push_back({std::string(shader) + "CompositeAppliesTheCoverageToTheLayer",
                   [shader, layer, stroke](Rig& r) {
                     for (const char* name : {"layer", "inPlace", "stroke", "out"})
                       r.make(name, 3, 1);
                     r.upload("layer", layer);
                     r.upload("inPlace", layer);
                     r.upload("stroke", stroke);
                     r.draw("out",
                            r.material("apart", shader,
                                       {{"layerTexture", "layer"}, {"strokeTexture", "stroke"}}),
                            1, quad(kWhole));
                     r.draw("inPlace",
                            r.material("onto", shader,
                                       {{"layerTexture", "inPlace"}, {"strokeTexture", "stroke"}}),
                            1, quad(kWhole));
                   },
                   {{"out", want}, {"inPlace", want}, {"layer", layer}},
                   {"create layer 3x1", "create inPlace 3x1", "create stroke 3x1", "create out 3x1",
                    "upload layer", "upload inPlace", "upload stroke", "view effectOutput", "end",
                    "view out", "draw apart/1", "end", "view inPlace", "draw onto/1", "end"}});
  }
  // The other brush tools' passes that read textures, each drawn from a 3 x 1 layer and
  // coverage into another texture: the inpainting pen lays the coverage over the layer by its
  // alpha (values whose mix is exact in bytes); the automatic cutout in mask mode 1 adds full
  // coverage only where the mask's alpha is above the threshold (0.375: 95.6 of 255); the
  // recognition cutout writes the coverage's alpha on every channel.
  const Image under = pixels(3, 1, {{0, 255, 10, 40}, {255, 0, 200, 250}, {100, 100, 100, 100}});
  const Image over = pixels(3, 1, {{255, 0, 77, 51}, {0, 255, 77, 51}, {9, 9, 9, 0}});
  const Image mask = pixels(3, 1, {{77, 77, 77, 95}, {77, 77, 77, 96}, {77, 77, 77, 255}});
  struct Tool {
    const char* name;
    const char* shader;
    int pass;
    Image coverage, want;
    bool maskMode;
  };
  for (const Tool& t : {
           Tool{"inpaint_penCompositeLaysTheCoverageOver", "inpaint_pen", 1, over,
                pixels(3, 1, {{51, 204, 23, 42}, {204, 51, 175, 210}, {100, 100, 100, 100}}), false},
           Tool{"auto_cutout_brushMaskModeThresholdsTheMask", "auto_cutout_brush", 1, mask,
                pixels(3, 1, {{0, 255, 10, 40}, {255, 255, 255, 255}, {255, 255, 255, 255}}), true},
           Tool{"recognition_cutoutDrawsTheCoverageAlpha", "recognition_cutout", 0, mask,
                pixels(3, 1, {{95, 95, 95, 95}, {96, 96, 96, 96}, {255, 255, 255, 255}}), false},
       }) {
    out.push_back({t.name,
                   [t, under](Rig& r) {
                     for (const char* name : {"layer", "stroke", "out"}) r.make(name, 3, 1);
                     r.upload("layer", under);
                     r.upload("stroke", t.coverage);
                     Material* m = r.material("tool", t.shader, {{"layerTexture", "layer"}, {"strokeTexture", "stroke"}});
                     if (t.maskMode) {
                       m->setInt("maskMode", 1);
                       m->setFloat("threshold", 0.375);
                     }
                     r.draw("out", m, t.pass, quad(kWhole));
                   },
                   {{"out", t.want}},
                   {"create layer 3x1", "create stroke 3x1", "create out 3x1", "upload layer", "upload stroke",
                    "view effectOutput", "end", "view out", std::string("draw tool/") + std::to_string(t.pass), "end"}});
  }
  return out;
}

std::vector<Case> lifetimeCases() {
  std::vector<Case> out;
  // A texture made after one of its size went starts transparent: only what is drawn shows.
  const Image p21 = pattern(2, 1);
  out.push_back(
      {"ADestroyedTextureIsForgottenAndLeavesNothingBehind",
       [](Rig& r) {
         r.make("src", 2, 1);
         r.upload("src", pattern(2, 1));
         r.make("gone", 4, 2);
         r.fill("gone", kBlueColor);
         r.drop("gone");
         r.make("next", 4, 2);
         r.draw("next", r.material("blit", "blit", {{"_MainTex", "src"}}), 0, quad(kLeftHalf));
       },
       {{"next", pixels(4, 2,
                        {p21.at(0, 0), p21.at(1, 0), kTransparent, kTransparent, p21.at(0, 0),
                         p21.at(1, 0), kTransparent, kTransparent})}},
       concat({"create src 2x1", "upload src", "create gone 4x2", "fill gone 0,0,255,255",
               "destroy gone", "create next 4x2"},
              drawCalls("next", {"draw blit/0"}))});
  // Global bindings do not own their textures: one destroyed is unbound, and draws nothing.
  out.push_back({"AGlobalTextureDestroyedIsUnbound",
                 [](Rig& r) {
                   r.make("g", 1, 1);
                   r.upload("g", pattern(1, 1));
                   r.global("_MainTex", "g");
                   r.flush();
                   r.drop("g");
                   r.make("dst", 1, 1);
                   r.fill("dst", kBlueColor);
                   r.draw("dst", r.material("blit", "blit"), 0, quad(kWhole));
                 },
                 {{"dst", solid(1, 1, kBlue)}},
                 concat({"create g 1x1", "upload g", "view effectOutput", "end", "destroy g",
                         "create dst 1x1", "fill dst 0,0,255,255"},
                        drawCalls("dst", {"draw blit/0"})),
                 {{"dst", solid(1, 1, kTransparent)}}});
  // A driver set once textures exist is told of each, in the order made, with the content the
  // one before held (which then lets them go); it draws with the same shaders.
  out.push_back({"ADriverSetLateKnowsEveryTextureWithItsContent",
                 [](Rig& r) {
                   r.make("a", 3, 5);
                   r.upload("a", pattern(3, 5));
                   r.make("b", 17, 1);
                   r.make("c", 1, 1);
                   r.fill("c", {0, 1, 0, 1});
                   r.lateDriver();
                   r.make("d", 3, 5);
                   r.draw("d", r.material("blit", "blit", {{"_MainTex", "a"}}), 0, quad(kWhole));
                 },
                 {{"a", pattern(3, 5)},
                  {"b", solid(17, 1, kTransparent)},
                  {"c", solid(1, 1, {0, 255, 0, 255})},
                  {"d", pattern(3, 5)}},
                 {"create a 3x5",
                  "upload a",
                  "create b 17x1",
                  "create c 1x1",
                  "fill c 0,255,0,255",
                  "late create effectOutput 2x2",
                  "read effectOutput",
                  "destroy effectOutput",
                  "late create effectInput 2x2",
                  "read effectInput",
                  "destroy effectInput",
                  "late create a 3x5",
                  "read a",
                  "destroy a",
                  "late create b 17x1",
                  "read b",
                  "destroy b",
                  "late create c 1x1",
                  "read c",
                  "destroy c",
                  "late create d 3x5",
                  "late view effectOutput",
                  "late end",
                  "late view d",
                  "late draw blit/0",
                  "late end"}});
  return out;
}

// Each kind of case is one list here. Cases that need a scene (a camera's viewport into a
// render texture, programs) are in driver_views_test.cpp, over the same drivers.
std::vector<Case> allCases() {
  std::vector<Case> out;
  for (auto kind : {textureCases, copyCases, drawCases, lifetimeCases})
    for (Case& c : kind()) out.push_back(std::move(c));
  return out;
}

// Cases print by name in test output.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// A driver a run can choose is one the suite runs on.
TEST(DriverConformanceList, HoldsEveryDriverARunCanChoose) {
  for (const DriverName& d : kDriverNames) {
#if !FXKIT_HAS_GLES
    if (d.kind == DriverKind::Gles) continue;  // this build cannot make it
#endif
    const auto& all = suiteDrivers();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const SuiteDriver& s) {
      return s.kind == d.kind;
    })) << d.name;
  }
}

class DriverConformance : public testing::TestWithParam<std::tuple<SuiteDriver, Case>> {};

// Within one unit per channel: a GPU's arithmetic is not the CPU driver's.
bool withinOne(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(int(a[i]) - int(b[i])) > 1) return false;
  return true;
}

TEST_P(DriverConformance, Case) {
  const auto& [driver, c] = GetParam();
  if (auto why = driverUnavailable(driver.kind)) GTEST_SKIP() << *why;
  const bool glsl = driver.kind == DriverKind::Gles;
  Rig r(driver);
  c.steps(r);
  r.flush();
  const std::vector<std::string> calls = r.log;

  for (auto [name, want] : c.expected) {
    SCOPED_TRACE(name);
    for (const auto& [n, black] : c.unboundReadsBlack)
      if (glsl && n == name) want = black;
    const Texture& t = *r.tex.at(name);
    ASSERT_EQ(t.width(), want.w);
    ASSERT_EQ(t.height(), want.h);
    const std::vector<std::uint8_t> got = r.ctx.readPixels(t);
    // A driver that keeps no pixels reads back transparent, at the texture's size.
    if (glsl)
      EXPECT_PRED2(withinOne, got, want.rgba);
    else
      EXPECT_EQ(got, driver.draws ? want.rgba : solid(want.w, want.h, kTransparent).rgba);
  }
  if (!driver.draws) {
    EXPECT_EQ(calls, c.calls);
  }

  for (const DriverWatch& w : r.watches)
    EXPECT_EQ(w.faults, std::vector<std::string>{}) << w.prefix;
  // The current driver holds every live texture, and those it replaced hold none.
  EXPECT_EQ(r.watches.back().live.size(), r.ctx.textures().size());
  if (driver.kept) {
    for (std::size_t i = 0; i < r.inners.size(); ++i)
      EXPECT_EQ(driver.kept(*r.inners[i]), i + 1 == r.inners.size() ? r.ctx.textures().size() : 0)
          << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, DriverConformance,
                         testing::Combine(testing::ValuesIn(suiteDrivers()),
                                          testing::ValuesIn(allCases())),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name()) + "_" +
                                  std::get<1>(p.param).name;
                         });

}  // namespace
}  // namespace fxkit::test
