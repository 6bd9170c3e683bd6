// The views of one frame: 20 cameras, each seeing one full-screen pass on its own layer, on
// the null driver (trace only: the cost of the render model itself, with the heap allocations
// per frame counted) and on the CPU driver at 720 × 1280. And the life of stroke-sized
// textures through a render context's texture set and the CPU driver. And a texture copied
// to half and to twice its size on the CPU driver, beside a plain loop of the same bytes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/render/null_driver.h"
#include "engine/render/render_context.h"
#include "engine/scene.h"
#include "foundation/event.h"
#include "engine/render/driver_kind.h"
#include "host/catalog.h"
#include "host/effect_instance.h"
#include "host/package.h"
#if FXKIT_HAS_GLES
#include "engine/gles/gles_driver.h"
#endif
#include "allocation_counter.h"

namespace fxkit {
namespace {

constexpr int kCameras = 20;

// Camera i draws layer i into its own render texture, the last one into the output.
void build(Scene& s) {
  for (int i = 0; i < kCameras; ++i) {
    const std::string n = std::to_string(i);
    auto* cam = s.createEntity("Camera" + n)->add(std::make_unique<Camera>());
    cam->renderOrder = kCameras - i;  // created in reverse order: the sort does some work
    cam->layerMask = 1ull << i;
    if (i + 1 < kCameras)
      cam->renderTarget = s.render().renderTextures().createRelative({.name = "rt" + n}, {1, 1});
    Entity* pass = s.createEntity("Pass" + n, cam->entity());
    pass->layer = i;
    s.attach(pass->add(std::make_unique<MeshRenderer>()), s.render().createMaterial("pass" + n, "fill"));
  }
}

void frame(benchmark::State& state, Scene& s) {
  s.renderViews();  // warm: the view list reaches its size
  const long before = allocations.load();
  for (auto _ : state) {
    s.renderViews();
    s.render().runCommandBuffers();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_NullDriverFrame20Cameras(benchmark::State& state) {
  Scene s;
  s.render().setDriver(std::make_unique<NullDriver>());
  build(s);
  frame(state, s);
}
BENCHMARK(BM_NullDriverFrame20Cameras);

void BM_CpuDriverFrame20Cameras720x1280(benchmark::State& state) {
  Scene s;
  auto shaders = std::make_shared<ShaderRegistry>();
  shaders->add({"fill", {[](const ShaderInputs&) -> FragmentProgram {
                  // Locals, so that the stores cannot alias the span and the loop vectorises.
                  return [](const FragmentSpan& f) {
                    std::uint8_t* dst = f.dst;
                    const int n = f.count * 4;
                    for (int k = 0; k < n; ++k) dst[k] = 200;
                  };
                }}});
  s.render().setShaders(shaders);
  s.setInputSize(720, 1280);
  build(s);
  frame(state, s);
}
BENCHMARK(BM_CpuDriverFrame20Cameras720x1280)->Unit(benchmark::kMillisecond);

#if FXKIT_HAS_GLES
// One frame of the combined adjustment, every slider off its neutral value, on a 1080 × 1920
// photo through the GLES driver. The photo is uploaded once, before the loop; with readback
// (argument 1) the output's pixels are read back every frame, without it the loop waits for
// the GPU to finish.
void BM_GlesFrameCombinedAdjustment1080x1920(benchmark::State& state) {
  if (auto why = driverUnavailable(DriverKind::Gles)) {
    state.SkipWithError(why->c_str());
    return;
  }
  const bool readback = state.range(0) != 0;
  LoadOptions options;
  options.driver = DriverKind::Gles;
  auto fx = loadPackage(std::string(FXKIT_SOURCE_DIR) + "/packages/combined-adjustment",
                        catalogModules(), catalogPackageExtensions(), options);
  ImageBuffer photo{1080, 1920, 4, {}};
  photo.pixels.resize(std::size_t(1080) * 1920 * 4);
  for (std::size_t i = 0; i < photo.pixels.size(); ++i) photo.pixels[i] = std::uint8_t(i * 7 / 5);
  fx->scene().setInputImage(photo);
  fx->start();
  for (const char* key : {"contrast_intensity", "brightness_intensity", "shadow_intensity",
                          "highlight_intensity", "fade_intensity", "temperature_intensity"})
    fx->sendEvent(Event{event_kind::SetIntensity, {Value(key), Value(0.4)}});
  RenderContext& render = fx->scene().render();
  auto& gles = dynamic_cast<GlesDriver&>(render.driver());
  fx->frame(1.0 / 30);  // warm: programs compiled, textures made
  gles.finish();
  std::size_t bytes = 0;
  for (auto _ : state) {
    fx->frame(1.0 / 30);
    if (readback) {
      bytes += render.readPixels(*render.output()).size();
    } else {
      gles.finish();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetLabel(gles.renderer() + ", " + gles.version());
}
BENCHMARK(BM_GlesFrameCombinedAdjustment1080x1920)
    ->ArgName("readback")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()  // the GPU (or llvmpipe's threads) does the work, not this thread
    ->Unit(benchmark::kMillisecond);
#endif

// Its floor: the same pixel work with no engine around it, each of 20 targets of 720 × 1280
// cleared and then filled by a plain loop.
void BM_CpuDriverFrame20CamerasFloor(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> targets(kCameras, std::vector<std::uint8_t>(720 * 1280 * 4));
  for (auto _ : state) {
    for (auto& t : targets) {
      std::memset(t.data(), 0, t.size());
      std::uint8_t* d = t.data();
      for (std::size_t k = 0, n = t.size(); k < n; ++k) d[k] = 200;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CpuDriverFrame20CamerasFloor)->Unit(benchmark::kMillisecond);

// A stroke's size of texture: its box at the brush's resolution.
constexpr int kStrokeW = 207, kStrokeH = 100, kStrokeTextures = 1000;

// 1 000 textures made through the texture set, each filled with a colour once (so that the
// CPU driver allocates its pixels) and destroyed before the next, as a stroke's scratch
// textures come and go.
void BM_StrokeTextures1000(benchmark::State& state) {
  TraceHub trace;
  RenderContext ctx(trace, 64, 64);
  ctx.setDriver(std::make_unique<CpuDriver>());
  const long before = allocations.load();
  for (auto _ : state) {
    for (int i = 0; i < kStrokeTextures; ++i) {
      TexturePtr t = ctx.textures().create({.name = "strokeTex", .width = kStrokeW, .height = kStrokeH});
      ctx.driver().fillTexture(*t, {0.2, 0.4, 0.6, 1});
      benchmark::DoNotOptimize(t.get());
    }
    benchmark::ClobberMemory();
  }
  state.counters["allocs/texture"] = benchmark::Counter(static_cast<double>(allocations.load() - before) /
                                                        static_cast<double>(state.iterations() * kStrokeTextures));
}
BENCHMARK(BM_StrokeTextures1000)->Unit(benchmark::kMicrosecond);

// Its floor: the same allocations, each with one fill, in plain vectors.
void BM_StrokeTextures1000Floor(benchmark::State& state) {
  std::uint32_t pixel;
  const std::uint8_t rgba[4] = {51, 102, 153, 255};
  std::memcpy(&pixel, rgba, 4);
  for (auto _ : state) {
    for (int i = 0; i < kStrokeTextures; ++i) {
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kStrokeW) * kStrokeH, pixel);
      benchmark::DoNotOptimize(pixels.data());
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrokeTextures1000Floor)->Unit(benchmark::kMicrosecond);

// The scaled copies: a 1080 × 1920 photo to half its size, and half of it to the whole.
struct CopySizes {
  int fromW, fromH, toW, toH;
};
constexpr CopySizes kDown{1080, 1920, 540, 960}, kUp{540, 960, 1080, 1920};

void BM_ScaledCopy(benchmark::State& state, CopySizes z) {
  Scene s;
  auto from = s.render().textures().create({.name = "from", .width = z.fromW, .height = z.fromH, .renderTarget = true});
  auto to = s.render().textures().create({.name = "to", .width = z.toW, .height = z.toH, .renderTarget = true});
  std::vector<std::uint8_t> px(static_cast<std::size_t>(z.fromW) * z.fromH * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 13);
  s.render().driver().upload(*from, px);
  for (auto _ : state) {
    s.render().driver().copyTexture(*from, *to);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_ScaledCopy, Down, kDown)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScaledCopy, Up, kUp)->Unit(benchmark::kMicrosecond);

// Its floor: every destination pixel copied from the source pixel under it through a column
// table made once, with no textures or driver around it.
void BM_ScaledCopyFloor(benchmark::State& state, CopySizes z) {
  std::vector<std::uint8_t> from(static_cast<std::size_t>(z.fromW) * z.fromH * 4, 7);
  std::vector<std::uint8_t> to(static_cast<std::size_t>(z.toW) * z.toH * 4);
  std::vector<int> columns(z.toW);
  for (int x = 0; x < z.toW; ++x) columns[x] = (2 * x + 1) * z.fromW / (2 * z.toW);
  for (auto _ : state) {
    for (int y = 0; y < z.toH; ++y) {
      const std::uint8_t* src = from.data() + static_cast<std::size_t>((2 * y + 1) * z.fromH / (2 * z.toH)) * z.fromW * 4;
      std::uint8_t* dst = to.data() + static_cast<std::size_t>(y) * z.toW * 4;
      for (int x = 0; x < z.toW; ++x) std::memcpy(dst + x * 4, src + columns[x] * 4, 4);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_ScaledCopyFloor, Down, kDown)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScaledCopyFloor, Up, kUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
