// Event dispatch: a sample package (from memory, with the sample PNGs) fed a sequence of
// steps decoded from the input, of every kind the catalog registers, with keys the examples
// use or any text, and arguments of every type (NaN, infinities, huge numbers, images and
// textures among them). Each step goes through the scenario's own step readers; what they
// refuse is skipped, what they accept runs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "host/catalog.h"
#include "host/package.h"
#include "host/scenario.h"
#include "foundation/steps.h"

using namespace fxkit;

namespace {

namespace fs = std::filesystem;

// The step file's place: a folder of our own holding the sample PNGs, so that
// {"$image": {"png": ...}} reads them (relative to the file's folder, as a scenario's do).
const std::string& stepFile() {
  static const std::string file = [] {
    const fs::path& dir = fuzz::ownFolder("fuzz_dispatch");
    fuzz::writeFiles(dir, fuzz::samplePngs());
    return (dir / "fuzz.json").string();
  }();
  return file;
}

double number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return in.ConsumeFloatingPointInRange(-1.0, 1.0);
    case 1:
      return in.ConsumeFloatingPointInRange(0.0, 1.0);
    case 2:
      return in.ConsumeIntegralInRange(-8, 64);
    case 3:
      return in.ConsumeFloatingPoint<double>();
    case 4:
      return in.PickValueInArray({1e308, -1e308, 2147483648.0, 200.0, 1e-308});
    default:
      return in.ConsumeIntegral<std::int32_t>();
  }
}

std::string text(FuzzedDataProvider& in) {
  const auto& keys = fuzz::exampleKeys();
  if (!keys.empty() && in.ConsumeBool())
    return keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
  return in.ConsumeRandomLengthString(16);
}

// A PNG's path as a package or step names it: a sample one (good or broken) or any text.
std::string pngPath(FuzzedDataProvider& in) {
  const auto& pngs = fuzz::samplePngs();
  if (pngs.empty() || !in.ConsumeBool()) return text(in);
  auto it = pngs.begin();
  std::advance(it, in.ConsumeIntegralInRange<std::size_t>(0, pngs.size() - 1));
  return it->first;
}

// {"$image": ...}: a small filled image (sizes and channels sometimes out of range) or a PNG.
Json image(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return {{"$image", {{"png", pngPath(in)}}}};
  Json img = {{"width", in.ConsumeIntegralInRange(-1, fuzz::kMaxRunSide)},
              {"height", in.ConsumeIntegralInRange(-1, fuzz::kMaxRunSide)}};
  const int channels = in.ConsumeIntegralInRange(0, 5);
  if (in.ConsumeBool()) img["channels"] = channels;
  if (in.ConsumeBool()) {
    Json fill = Json::array();
    for (int i = in.ConsumeIntegralInRange(0, 5); i > 0; --i)
      fill.push_back(in.ConsumeIntegralInRange(-1, 256));
    img["fill"] = fill;
  }
  return {{"$image", img}};
}

// {"$texture": ...}: a package PNG, a shared texture ("#Name"), a render texture or any text.
Json texture(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return {{"$texture", pngPath(in)}};
    case 1:
      return {{"$texture", "#" + text(in)}};
    default:
      return {{"$texture", in.PickValueInArray({"rt/outputTex.rt", "INPUT0", "__tmp_rt_0"})}};
  }
}

Json value(FuzzedDataProvider& in, int depth) {
  switch (in.ConsumeIntegralInRange(0, depth > 2 ? 6 : 9)) {
    case 0:
      return number(in);
    case 1:
      return text(in);
    case 2:
      return in.ConsumeBool();
    case 3:
      return nullptr;
    case 4:
      return {{"$number", in.PickValueInArray({"nan", "inf", "-inf"})}};
    case 5:
      return image(in);
    case 6:
      return texture(in);
    case 7: {
      Json a = Json::array();
      for (int i = in.ConsumeIntegralInRange(0, 5); i > 0; --i) a.push_back(value(in, depth + 1));
      return a;
    }
    case 8: {
      const char* tag = in.PickValueInArray({"$vec2", "$vec3", "$vec4", "$color"});
      Json a = Json::array();
      for (int i = in.ConsumeIntegralInRange(2, 4); i > 0; --i) a.push_back(number(in));
      return {{tag, a}};
    }
    default: {
      Json o = Json::object();
      for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) o[text(in)] = value(in, depth + 1);
      return o;
    }
  }
}

Json point(FuzzedDataProvider& in) {
  return {in.ConsumeFloatingPointInRange(0.0, 1.0), in.ConsumeFloatingPointInRange(0.0, 1.0)};
}

// The usual form of a step's value, where the step takes more than any value. Steps without
// one get value() (and so, sometimes, do steps with one, except those whose value sets the
// run's cost: frame counts and input sizes a short run can afford), so that a step a family
// adds is fuzzed from the day it is registered.
using Shape = std::function<void(FuzzedDataProvider&, Json&)>;
bool onlyItsShape(std::string_view key) { return key == "frames" || key == "input"; }
const std::map<std::string, Shape, std::less<>>& shapes() {
  static const std::map<std::string, Shape, std::less<>> all{
      {"event",
       [](FuzzedDataProvider& in, Json& s) {
         Json args = Json::array({text(in)});
         for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) args.push_back(value(in, 1));
         s["event"] = args;
         if (in.ConsumeBool())
           s["kind"] = in.ConsumeBool() ? Json("node-update") : Json(in.ConsumeIntegralInRange(-2, 40));
       }},
      {"frame", [](FuzzedDataProvider& in, Json& s) { s["frame"] = in.ConsumeFloatingPointInRange(0.0, 1.0); }},
      {"frames",
       [](FuzzedDataProvider& in, Json& s) {
         s["frames"] = in.ConsumeIntegralInRange(0, 3);
         s["dt"] = in.ConsumeFloatingPointInRange(0.0, 0.5);
       }},
      {"input",
       [](FuzzedDataProvider& in, Json& s) {
         s["input"] = {{"width", in.ConsumeIntegralInRange(0, fuzz::kMaxRunSide)},
                       {"height", in.ConsumeIntegralInRange(0, fuzz::kMaxRunSide)}};
       }},
      {"strokeBegin", [](FuzzedDataProvider& in, Json& s) { s["strokeBegin"] = point(in); }},
      {"strokeMove", [](FuzzedDataProvider& in, Json& s) { s["strokeMove"] = point(in); }},
      {"strokeEnd", [](FuzzedDataProvider&, Json& s) { s["strokeEnd"] = true; }},
      {"undo", [](FuzzedDataProvider&, Json& s) { s["undo"] = true; }},
      {"redo", [](FuzzedDataProvider&, Json& s) { s["redo"] = true; }},
      {"snapshot",
       [](FuzzedDataProvider& in, Json& s) {
         // No file: the digest only (the step has no folder of its own to write in).
         s["snapshot"] = Json::object();
         if (in.ConsumeBool()) s["snapshot"]["as"] = in.PickValueInArray({"rgba", "black", "grey", "x"});
       }},
      {"algorithmResult",
       [](FuzzedDataProvider& in, Json& s) {
         Json images = Json::object();
         for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i)
           images[text(in)] = in.ConsumeIntegralInRange(0, 7) ? image(in) : value(in, 1);
         s["algorithmResult"] = {{"node", text(in)}, {"images", images}};
       }},
      {"transitionInputs",
       [](FuzzedDataProvider& in, Json& s) {
         s["transitionInputs"] = Json::array({image(in), in.ConsumeIntegralInRange(0, 7) ? image(in) : value(in, 1)});
       }},
      {"timestamp", [](FuzzedDataProvider& in, Json& s) { s["timestamp"] = in.ConsumeFloatingPoint<double>(); }},
      {"press",
       [](FuzzedDataProvider& in, Json& s) {
         s["press"] = {{"entity", in.ConsumeBool() ? Json("OrraManager") : Json(text(in))},
                       {"button", in.ConsumeBool() ? Json("ReRender") : Json(text(in))}};
       }},
      {"camera", [](FuzzedDataProvider& in, Json& s) { s["camera"] = in.PickValueInArray({"rear", "front"}); }},
      {"maleMakeup", [](FuzzedDataProvider& in, Json& s) { s["maleMakeup"] = in.ConsumeBool(); }},
      {"textProperty",
       [](FuzzedDataProvider& in, Json& s) {
         s["textProperty"] = Json::array({in.PickValueInArray({"curveAngle", "offsetOnCurve", "x"}), value(in, 1)});
       }},
      {"animParams", [](FuzzedDataProvider& in, Json& s) { s["animParams"] = value(in, 3); }},
      {"stickerPlay",
       [](FuzzedDataProvider& in, Json& s) {
         s["stickerPlay"] = Json::array({in.PickValueInArray({"frame", "easeInAnimation", "easeOutAnimation"}),
                             in.ConsumeFloatingPointInRange(-1.0, 1.0)});
       }},
      {"faces",
       [](FuzzedDataProvider& in, Json& s) {
         Json ids = Json::array();
         for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) ids.push_back(in.ConsumeIntegralInRange(-1, 9));
         s["faces"] = ids;
       }},
  };
  return all;
}

Json step(FuzzedDataProvider& in, const std::vector<std::string>& keys, std::string& key) {
  key = keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
  Json s = Json::object();
  auto shape = shapes().find(key);
  if (shape != shapes().end() && (onlyItsShape(key) || in.ConsumeIntegralInRange(0, 7)))
    shape->second(in, s);
  else
    s[key] = value(in, 0);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto& packages = fuzz::samplePackages();
  const auto& pkg = packages[in.ConsumeIntegralInRange<std::size_t>(0, packages.size() - 1)];
  LoadOptions opts;
  opts.inputWidth = in.ConsumeIntegralInRange(1, 48);
  opts.inputHeight = in.ConsumeIntegralInRange(1, 48);
  std::unique_ptr<EffectInstance> fx;
  try {
    auto files = pkg.files;
    for (const auto& [path, bytes] : fuzz::samplePngs()) files.emplace(path, bytes);
    fx = loadPackage(AssetRoot::inMemory(pkg.name, std::move(files)), catalogModules(),
                     catalogPackageExtensions(), opts);
  } catch (const LoadError& e) {
    std::fprintf(stderr, "sample package %s: %s\n", pkg.name.c_str(), e.what());
    std::abort();  // the sample packages are valid
  }
  fuzz::CheckingSink sink;
  fx->scene().trace().setSink(&sink);
  fx->scene().logger().addSink(&sink);
  // Snapshots that name a file write into the step file's folder.
  StepContext ctx{*fx, fs::path(stepFile()).parent_path(), stepFile(), nullptr, 0, {},
                  SnapshotLook::Rgba};
  fx->start();
  const StepRegistry& steps = catalogSteps();
  static const std::vector<std::string> keys = steps.names();
  for (int i = 0; i < 64 && in.remaining_bytes() > 0; ++i) {
    std::string key;
    const Json s = step(in, keys, key);
    try {
      StepAction action =
          (*steps.find(key))(JsonAt(s, stepFile(), "steps[" + std::to_string(i) + "]"), *fx);
      action(ctx);
    } catch (const LoadError&) {
    }
  }
  fx->destroy();
  fx->scene().logger().removeSink(&sink);
  fx->scene().trace().setSink(nullptr);
  return 0;
}
