// The package loader: package.json and the files it reads, all from an in-memory asset root.
// The input is package.json, optionally followed by files, each "\0name\0content"; the sample
// PNGs (good and broken) are there too unless the input names them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "host/catalog.h"
#include "host/package.h"

using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto files =
      fuzz::packageFiles(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& [path, bytes] : fuzz::samplePngs()) files.emplace(path, bytes);
  try {
    // Sizes the package asks for are checked by the loader; only a small one is worth building.
    if (!fuzz::smallSizes(parseJsonText(files["package.json"], "package.json"))) return 0;
  } catch (const LoadError&) {
  }
  try {
    LoadOptions opts;
    opts.inputWidth = 32;
    opts.inputHeight = 32;
    auto fx = loadPackage(AssetRoot::inMemory("fuzz-package", std::move(files)), catalogModules(),
                          catalogPackageExtensions(), opts);
    fuzz::CheckingSink sink;
    fx->scene().trace().setSink(&sink);
    fx->start();
    fx->frame(1.0 / 30);
    fx->seek(0.5);
    fx->destroy();
    fx->scene().trace().setSink(nullptr);
  } catch (const LoadError&) {
  }
  return 0;
}
