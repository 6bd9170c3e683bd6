// Event dispatch: a sample package (from memory) fed a sequence of steps decoded from the
// input, of any kind, with keys the examples use or any text, and arguments of every type
// (NaN, infinities and huge numbers among them). Each step goes through the scenario's own
// step readers; what they refuse is skipped, what they accept runs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "host/catalog.h"
#include "host/package.h"
#include "host/scenario.h"
#include "foundation/steps.h"

using namespace fxkit;

namespace {

const char* const kStepKeys[] = {"event",       "frame",      "frames",   "seek",   "input",
                                 "effectEvent", "nodeUpdate", "faceInfo", "gender", "faces",
                                 "camera",      "maleMakeup", "touch",    "drag",   "strokeBegin",
                                 "strokeMove",  "strokeEnd",  "undo",     "redo",   "snapshot"};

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

Json value(FuzzedDataProvider& in, int depth) {
  switch (in.ConsumeIntegralInRange(0, depth > 2 ? 4 : 7)) {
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
    case 5: {
      Json a = Json::array();
      for (int i = in.ConsumeIntegralInRange(0, 5); i > 0; --i) a.push_back(value(in, depth + 1));
      return a;
    }
    case 6: {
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

Json step(FuzzedDataProvider& in, std::string& key) {
  key = in.PickValueInArray(kStepKeys);
  Json s = Json::object();
  if (key == "event") {
    Json args = Json::array({text(in)});
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) args.push_back(value(in, 1));
    s[key] = args;
    if (in.ConsumeBool())
      s["kind"] = in.ConsumeBool() ? Json("node-update") : Json(in.ConsumeIntegralInRange(-2, 40));
  } else if (key == "frame") {
    s[key] = in.ConsumeFloatingPointInRange(0.0, 1.0);
  } else if (key == "frames") {
    s[key] = in.ConsumeIntegralInRange(0, 3);
    s["dt"] = in.ConsumeFloatingPointInRange(0.0, 0.5);
  } else if (key == "input") {
    s[key] = {{"width", in.ConsumeIntegralInRange(0, fuzz::kMaxRunSide)},
              {"height", in.ConsumeIntegralInRange(0, fuzz::kMaxRunSide)}};
  } else if (key == "strokeBegin" || key == "strokeMove") {
    s[key] = {in.ConsumeFloatingPointInRange(0.0, 1.0), in.ConsumeFloatingPointInRange(0.0, 1.0)};
  } else if (key == "strokeEnd" || key == "undo" || key == "redo") {
    s[key] = true;
  } else if (key == "snapshot") {
    s[key] = Json::object();  // no file: the digest only
  } else {
    s[key] = value(in, 0);
  }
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
    fx = loadPackage(AssetRoot::inMemory(pkg.name, pkg.files), catalogModules(),
                     catalogPackageExtensions(), opts);
  } catch (const LoadError& e) {
    std::fprintf(stderr, "sample package %s: %s\n", pkg.name.c_str(), e.what());
    std::abort();  // the sample packages are valid
  }
  fuzz::CheckingSink sink;
  fx->scene().trace().setSink(&sink);
  fx->scene().logger().addSink(&sink);
  StepContext ctx{*fx, {}, "fuzz.json", nullptr, 0, {}, SnapshotLook::Rgba};
  fx->start();
  const StepRegistry& steps = catalogSteps();
  for (int i = 0; i < 64 && in.remaining_bytes() > 0; ++i) {
    std::string key;
    const Json s = step(in, key);
    try {
      StepAction action =
          (*steps.find(key))(JsonAt(s, "fuzz.json", "steps[" + std::to_string(i) + "]"), *fx);
      action(ctx);
    } catch (const LoadError&) {
    }
  }
  fx->destroy();
  fx->scene().logger().removeSink(&sink);
  fx->scene().trace().setSink(nullptr);
  return 0;
}
