#pragma once
// What the brush benchmarks share with the test that holds their tight floor to the real
// path's bytes: a cutout brush canvas driven by its own brush system, and the tight floor of
// one horizontal segment (a span fill per row, then the saturating composite of the box).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "brush/canvas_section.h"
#include "brush/family.h"
#include "engine/brush/brush_system.h"
#include "engine/render/spans.h"
#include "host/catalog.h"

namespace fxkit::bench {

// What a canvas's strokes run: a stroke controller module and its brush shader.
struct Tool {
  const char* module;
  const char* cls;
  const char* shader;
};
constexpr Tool kCutoutBrush{"brush/cutout-brush", "stroke_lua", "cutout_brush"};

// A canvas of a brush tool (the cutout brush unless told) over a layer of the given size,
// driven by its own brush system.
struct CutoutCanvas {
  CutoutCanvas(int width, int height, double brushPx, const Tool& tool = kCutoutBrush) {
    auto shaders = std::make_shared<ShaderRegistry>();
    registerBrushShaders(*shaders);
    scene.render().setShaders(shaders);
    CanvasSetup setup;
    setup.entity = scene.createEntity("Canvas");
    setup.layer = scene.render().textures().create(
        {.name = "layer", .width = width, .height = height, .renderTarget = true});
    setup.blitMaterial = scene.render().createMaterial("blit", "blit");
    setup.brush.material = scene.render().createMaterial("brush", tool.shader);
    setup.brush.material->setPassCount(2);
    setup.brush.baseResolution = width;
    setup.brush.strokeSize.number = brushPx / width;
    const ClassEntry& cls = *catalogModules().find(tool.module)->findClass(tool.cls);
    canvas = &brush.addCanvas(std::move(setup), strokeHooksFactory(cls, "scripts/stroke", {}));
  }
  Scene scene;
  BrushSystem brush{scene};
  StrokeCanvas* canvas = nullptr;
};

// One segment from (ax, y) to (bx, y) on a layer, in whole pixels, with a brush of radius r:
// the segment's rectangle and the disc capping it at b mark the RGBA8 coverage, then the
// layer within the segment's box becomes the saved layer plus the coverage's alpha.
struct SegmentFloor {
  int width, height;
  int ax, bx, y, r;

  void operator()(std::uint8_t* layer, const std::uint8_t* saved, std::uint8_t* coverage) const {
    const auto clampX = [&](int x) { return std::clamp(x, 0, width); };
    const auto clampY = [&](int v) { return std::clamp(v, 0, height); };
    const int y0 = clampY(y - r), y1 = clampY(y + r);
    const int qx0 = clampX(std::min(ax, bx)), qx1 = clampX(std::max(ax, bx));
    const int cx0 = clampX(bx - r), cx1 = clampX(bx + r);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const double inv = 1.0 / r;
    for (int row = y0; row < y1; ++row) {
      std::uint8_t* c = coverage + row * stride;
      if (qx1 > qx0) std::memset(c + qx0 * 4, 0xff, (qx1 - qx0) * 4u);
      const SpanRun run = unitDiscRun((cx0 + 0.5 - bx) * inv, (row + 0.5 - y) * inv, inv, 0, cx1 - cx0);
      if (run.end > run.begin) std::memset(c + (cx0 + run.begin) * 4, 0xff, (run.end - run.begin) * 4u);
    }
    const int bx0 = std::min(qx0, cx0), bx1 = std::max(qx1, cx1);
    for (int row = y0; row < y1; ++row) {
      const std::size_t at = row * stride + bx0 * 4u;
      addAlphaSaturated(layer + at, saved + at, coverage + at, bx1 - bx0);
    }
  }
};

}  // namespace fxkit::bench
