#pragma once
// A sample brush package loaded from a temporary copy that a test may edit, with its layer
// filled with a pattern (so that restoring it is not restoring a constant), its log and
// trace captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/brush/box_util.h"
#include "engine/brush/brush_system.h"
#include "foundation/host_component.h"
#include "foundation/json_at.h"
#include "host/catalog.h"
#include "host/package.h"

namespace fxkit::test {

class BrushFixture {
 public:
  explicit BrushFixture(const std::string& package, const std::function<void(Json&)>& edit = {}, int width = 64,
                        int height = 48) {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, and the counter separates fixtures
    // within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("fxkit-brush-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    Json j = parseJsonFile(std::filesystem::path(FXKIT_SOURCE_DIR) / "packages" / package / "package.json");
    if (edit) edit(j);
    std::ofstream(dir_ / "package.json") << j.dump(2);
    fx = loadPackage(dir_, catalogModules(), catalogPackageExtensions(), {width, height, false});
    // Both sinks go on before the start, so what the start logs and traces is captured too.
    fx->scene().logger().addSink(&log);
    fx->scene().trace().setSink(&trace);
    fx->start();
    canvas = fx->scene().service<BrushSystem>()->canvas();
    std::vector<std::uint8_t> px(canvas->layer()->byteSize());
    // Bytes stay below 200, and the i / 251 term shifts the pattern so that it does not simply
    // repeat every 200 bytes: byte 10 is 170, byte 251 is 88.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 37 + i / 251) % 200);
    fx->scene().render().driver().upload(*canvas->layer(), px);
  }
  ~BrushFixture() {
    // The sinks are detached and the effect destroyed by hand, because members die in reverse
    // order and the sinks would otherwise go before the effect that points to them.
    fx->scene().trace().setSink(nullptr);
    fx->scene().logger().removeSink(&log);
    fx.reset();
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fx->frame(1.0 / 30);
  }
  std::vector<std::uint8_t> pixels() const { return pixelsOf(canvas->layer()); }
  std::vector<std::uint8_t> pixelsOf(const TexturePtr& t) const { return fx->scene().render().readPixels(*t); }
  Stroke& stroke(std::size_t i) const { return *canvas->strokes().at(i); }
  Controller* controller(std::size_t i) const { return controllerOf(stroke(i).entity()); }
  // The stroke box on the half-resolution pixel grid, in pixels: x0, y0, x1, y1 (exclusive).
  std::array<int, 4> pixelBox(std::size_t i) const {
    Box b = stroke(i).boundingBox();
    Vec2 half{canvas->layer()->width() * 0.5, canvas->layer()->height() * 0.5};
    alignBox(b, half);
    // Maps -1..1 to 0..layer size, so 0 on a 64-wide layer is pixel 32. Rounding keeps a value
    // such as 31.9999 from being cut to 31.
    return {static_cast<int>(std::lround((b.min.x + 1) * half.x)), static_cast<int>(std::lround((b.min.y + 1) * half.y)),
            static_cast<int>(std::lround((b.max.x + 1) * half.x)), static_cast<int>(std::lround((b.max.y + 1) * half.y))};
  }
  int commandBuffersWith(const std::string& mesh) const {
    int n = 0;
    // The quotes make the name match whole, and a buffer counts once however often it names the
    // mesh.
    for (const auto& r : trace.records)
      if (r.op == "commandBuffer" && valueToJson(r["commands"]).dump().find("\"" + mesh + "\"") != std::string::npos)
        ++n;
    return n;
  }
  bool logged(LogLevel level, const std::string& tag, const std::string& message) const {
    for (const auto& r : log.records)
      if (r.level == level && r.tag == tag && r.message == message) return true;
    return false;
  }

  std::unique_ptr<EffectInstance> fx;
  // Not owned; it belongs to the effect's brush system.
  StrokeCanvas* canvas = nullptr;
  CapturingSink log;
  CapturingTrace trace;

 private:
  std::filesystem::path dir_;
};

// Pixels of `layer` inside the box [x0, x1) × [y0, y1) of a w-wide RGBA image, row by row.
inline std::vector<std::uint8_t> region(const std::vector<std::uint8_t>& layer, int w, const std::array<int, 4>& b) {
  std::vector<std::uint8_t> out;
  for (int y = b[1]; y < b[3]; ++y)
    out.insert(out.end(), layer.begin() + (y * w + b[0]) * 4, layer.begin() + (y * w + b[2]) * 4);
  return out;
}

// Every pixel of the layer outside `box` ([x0, y0, x1, y1)) is the same after as before.
inline void expectSameOutsideBox(const BrushFixture& f, const std::vector<std::uint8_t>& before,
                                 const std::vector<std::uint8_t>& after, const std::array<int, 4>& box) {
  const int w = f.canvas->layer()->width();
  for (int y = 0; y < f.canvas->layer()->height(); ++y)
    for (int x = 0; x < w; ++x)
      if (x < box[0] || x >= box[2] || y < box[1] || y >= box[3]) {
        for (int c = 0; c < 4; ++c) ASSERT_EQ(after[(y * w + x) * 4 + c], before[(y * w + x) * 4 + c]) << x << "," << y;
      }
}

// A stroke of three segments, one sample each (8, 16 and 24 vertices of a generated stroke),
// drawn over three frames.
inline void paintThreeSegments(BrushFixture& f) {
  f.canvas->begin({0.2, 0.3});
  f.frame();
  f.canvas->move({0.6, 0.4});
  f.frame();
  f.canvas->move({0.7, 0.7});
  f.canvas->end();
  f.frame();
}

// Undo, then redo, of stroke 0: each drawn back in one frame (cached) to the pixels given, then
// one frame unchanged.
inline void expectUndoRedoDrawBack(BrushFixture& f, const std::vector<std::uint8_t>& before,
                                   const std::vector<std::uint8_t>& after) {
  for (auto [request, want] : {std::pair{&StrokeCanvas::undo, &before}, std::pair{&StrokeCanvas::redo, &after}}) {
    (f.canvas->*request)();
    f.frame();
    EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Cached);
    EXPECT_EQ(f.pixels(), *want);
    f.frame();
    EXPECT_EQ(f.stroke(0).dirtyState(), DirtyState::Unchanged);
    EXPECT_EQ(f.pixels(), *want);
  }
}

// Removes the key-value table from the canvas entity of a sample package.
inline void withoutTable(Json& j) {
  // Empties the whole component list, so whatever else the entity carries goes as well.
  for (auto& e : j["entities"])
    if (e["name"] == "Canvas") e["components"] = Json::array();
}

}  // namespace fxkit::test
