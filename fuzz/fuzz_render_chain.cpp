// The chain description ("renderChain.json") of a render-chain controller: as the file of the
// contrast-v1 sample package (from memory, with the sample PNGs for its "Tex" values), built
// and rendered when its sizes are small; else only read and flattened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/json_at.h"
#include "fuzz_support.h"
#include "host/catalog.h"
#include "host/package.h"
#include "tone/render_chain_reader.h"

using namespace fxkit;

namespace {
constexpr const char* kChainFile = "scripts/renderChain.json";

const fuzz::SamplePackage& chainPackage() {
  static const fuzz::SamplePackage* p = [] {
    for (const auto& s : fuzz::samplePackages())
      if (s.name == "contrast-v1") return &s;
    std::abort();  // the sample package is part of the source tree
  }();
  return *p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const Json j = parseJsonText(text, kChainFile);
    if (!fuzz::smallSizes(j)) {
      ChainNotes notes;
      ChainDescription chain = readChainDescription(JsonAt(j, kChainFile), notes);
      flattenGroups(chain);
      return 0;
    }
  } catch (const LoadError&) {
  }
  // What the controller makes of it at start (errors are logged, never thrown) is the finding's
  // place.
  auto files = chainPackage().files;
  files[kChainFile] = text;
  for (const auto& [path, bytes] : fuzz::samplePngs()) files.emplace(path, bytes);
  LoadOptions opts;
  opts.inputWidth = 24;
  opts.inputHeight = 24;
  std::unique_ptr<EffectInstance> fx;
  try {
    // The chain's PNGs are decoded at load: a damaged or oversized one is refused there.
    fx = loadPackage(AssetRoot::inMemory("contrast-v1", std::move(files)), catalogModules(),
                     catalogPackageExtensions(), opts);
  } catch (const LoadError&) {
    return 0;
  }
  fuzz::CheckingSink sink;
  fx->scene().trace().setSink(&sink);
  fx->scene().logger().addSink(&sink);
  fx->start();
  fx->frame(1.0 / 30);
  fx->destroy();
  fx->scene().logger().removeSink(&sink);
  fx->scene().trace().setSink(nullptr);
  return 0;
}
