// Every sample package loaded with a watching driver (tests/support/watching_driver.h), run
// and destroyed, on every driver: each texture the effect makes reaches the driver before
// anything names it, and each is destroyed through it by the time the effect is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/brush/brush_system.h"
#include "foundation/event.h"
#include "support/driver_kinds.h"
#include "support/effect_fixture.h"
#include "support/watching_driver.h"

namespace fxkit::test {
namespace {

void frames(EffectInstance& fx, int n) {
  for (int i = 0; i < n; ++i) fx.frame(1.0 / 30);
}

struct EffectRun {
  std::string package;
  std::function<void(EffectInstance&, const DriverWatch&)> steps;
};

const std::vector<EffectRun>& effectRuns() {
  static const std::vector<EffectRun> runs = {
      // A stroke's textures and crops.
      {"cutout-brush",
       [](EffectInstance& fx, const DriverWatch& watch) {
         StrokeCanvas& canvas = *fx.scene().service<BrushSystem>()->canvas();
         frames(fx, 1);
         const std::size_t before = watch.live.size();
         canvas.begin({0.2, 0.3});
         frames(fx, 1);
         canvas.move({0.6, 0.4});
         frames(fx, 1);
         canvas.move({0.7, 0.7});
         canvas.end();
         frames(fx, 3);
         // A finished stroke keeps its two crops, for undo and redo; its scratch textures went.
         const std::size_t afterStroke = watch.live.size();
         EXPECT_EQ(afterStroke, before + 2);
         EXPECT_GT(watch.destroyed, 0u);
         canvas.undo();
         frames(fx, 2);
         canvas.redo();
         frames(fx, 2);
         EXPECT_EQ(watch.live.size(), afterStroke);
       }},
      // Textures a controller resizes when the input changes size.
      {"chroma",
       [](EffectInstance& fx, const DriverWatch&) {
         fx.sendEvent(setIntensity("intensity", 0.6));
         frames(fx, 1);
         fx.setInputSize(48, 64);
         fx.sendEvent(setIntensity("spill", 0.2));
         frames(fx, 2);
       }},
      // A texture a controller names by its path in the package.
      {"contrast-v1", [](EffectInstance& fx, const DriverWatch&) { frames(fx, 2); }},
  };
  // Every other sample package: loaded, started and run for two frames.
  static const std::vector<EffectRun> all = [] {
    std::vector<EffectRun> out = runs;
    std::vector<std::string> others;
    for (const auto& e : std::filesystem::directory_iterator(sourceDir() / "packages"))
      if (e.is_directory() && std::none_of(runs.begin(), runs.end(), [&](const EffectRun& r) {
            return r.package == e.path().filename();
          }))
        others.push_back(e.path().filename().string());
    std::sort(others.begin(), others.end());
    for (std::string& p : others)
      out.push_back({std::move(p), [](EffectInstance& fx, const DriverWatch&) { frames(fx, 2); }});
    return out;
  }();
  return all;
}

void PrintTo(const EffectRun& r, std::ostream* os) {
  *os << r.package;
}

class DriverResources : public testing::TestWithParam<std::tuple<SuiteDriver, EffectRun>> {};

TEST_P(DriverResources, AnEffectsTexturesAreAllDestroyedThroughTheDriver) {
  const auto& [driver, run] = GetParam();
  std::vector<std::string> log;  // outlive the effect, whose driver writes to them
  DriverWatch watch(log);
  {
    auto fx = loadPackage(samplePackage(run.package), catalogModules(), catalogPackageExtensions(),
                          {64, 48});
    fx->scene().render().setDriver(
        std::make_unique<WatchingDriver>(makeSuiteDriver(driver), watch));
    fx->start();
    run.steps(*fx, watch);
    fx->destroy();
  }
  EXPECT_GE(watch.created, 1u);  // the output at least
  EXPECT_EQ(watch.destroyed, watch.created);
  EXPECT_TRUE(watch.live.empty());
  EXPECT_TRUE(watch.programs.empty()) << watch.programs.size() << " programs left";
  EXPECT_EQ(watch.faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, DriverResources,
                         testing::Combine(testing::ValuesIn(suiteDrivers()),
                                          testing::ValuesIn(effectRuns())),
                         [](const auto& p) {
                           std::string name = std::string(std::get<0>(p.param).name()) + "_" +
                                              std::get<1>(p.param).package;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace fxkit::test
