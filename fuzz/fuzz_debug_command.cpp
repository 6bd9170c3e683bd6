// The debugger's commands: the first byte picks a sample package, started in authoring-tool
// mode; each line after it is a command (docs/debugger.md), followed by a frame. Every reply is
// a reply or an error, and no field a command sets sends a NaN or an infinity to the engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "host/catalog.h"
#include "host/debug_commands.h"
#include "host/package.h"

using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& packages = fuzz::samplePackages();
  if (size == 0 || packages.empty()) return 0;
  const fuzz::SamplePackage& pkg = packages[data[0] % packages.size()];
  std::map<std::string, std::string> files = pkg.files;
  for (const auto& [name, png] : fuzz::samplePngs()) files.emplace(name, png);
  LoadOptions options;
  options.inputWidth = options.inputHeight = 16;
  options.authoring = true;
  try {
    auto fx = loadPackage(AssetRoot::inMemory(pkg.name, files), catalogModules(), catalogPackageExtensions(), options);
    fuzz::CheckingSink sink;
    fx->scene().trace().setSink(&sink);
    fx->scene().logger().addSink(&sink);
    fx->start();
    DebugCommands commands(*fx);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    int frames = 0;
    for (std::size_t at = 0; at <= text.size() && frames < fuzz::kMaxRunFrames; ++frames) {
      std::size_t nl = text.find('\n', at);
      if (nl == std::string::npos) nl = text.size();
      const DebugCommands::Outcome o = commands.run(text.substr(at, nl - at));
      const Json& type = o.reply["type"];
      if (type != "reply" && type != "error") std::abort();
      fx->frame(1.0 / 30);
      at = nl + 1;
    }
    fx->destroy();
    fx->scene().logger().removeSink(&sink);
    fx->scene().trace().setSink(nullptr);
  } catch (const LoadError&) {
  }
  return 0;
}
