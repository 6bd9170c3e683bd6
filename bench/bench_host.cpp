// Reading outside JSON: the checked reader (depth, duplicate keys, number range) against
// nlohmann's own parser on the same text, and a whole package load.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "host/catalog.h"
#include "host/json_at.h"
#include "host/package.h"

namespace fxkit {
namespace {

std::string sampleFile(const char* relative) {
  std::ifstream in(std::string(FXKIT_SOURCE_DIR) + "/packages/" + relative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The white-balance data file: the largest sample file, mostly numbers.
constexpr const char* kDataFile = "tone-temperature-v2/scripts/extraData.json";

void BM_ParseChecked(benchmark::State& state) {
  const std::string text = sampleFile(kDataFile);
  for (auto _ : state) benchmark::DoNotOptimize(parseJsonText(text, "extraData.json"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseChecked);

void BM_ParsePlain(benchmark::State& state) {
  const std::string text = sampleFile(kDataFile);
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParsePlain);

void BM_LoadPackage(benchmark::State& state) {
  const std::filesystem::path dir = std::string(FXKIT_SOURCE_DIR) + "/packages/tone-temperature-v2";
  for (auto _ : state)
    benchmark::DoNotOptimize(loadPackage(dir, catalogModules(), catalogPackageExtensions()));
}
BENCHMARK(BM_LoadPackage);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
