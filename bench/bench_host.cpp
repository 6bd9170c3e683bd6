// The trace writer and the filter stage in front of it: every example's records (material writes,
// feature calls, command buffers, logs) formatted into a sink that discards them, in lines per
// second; beside it, a plain to_chars loop formatting the same records to the same bytes, as the
// floor. Frames with a trace that keeps none of their records, beside frames with none
// attached. `fxkit diff` of two long traces beside a streaming parse of both. Reading outside
// JSON: the checked reader (depth, duplicate keys, number range) against nlohmann's own parser
// on the same text, and a whole package load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "foundation/json_at.h"
#include "host/catalog.h"
#include "host/package.h"
#include "host/scenario.h"
#include "foundation/seek_mode.h"
#include "host/effect_instance.h"
#include "host/trace_diff.h"
#include "host/trace_filter.h"
#include "trace_floor.h"

namespace fxkit {
namespace {

class DiscardBuf : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
  int overflow(int c) override {
    ++bytes;
    return c;
  }
};

using trace_floor::Captured;
using trace_floor::examples;

void traceLines(benchmark::State& state, bool json) {
  const Captured& c = examples();
  DiscardBuf buf;
  std::ostream out(&buf);
  TraceWriter w(out, json);
  w.setStep(3, "frame");
  for (auto _ : state) {
    for (const TraceRecord& r : c.records) w.record(r);
    for (const LogRecord& r : c.logs) w.write(r);
  }
  benchmark::DoNotOptimize(buf.bytes);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(c.records.size() + c.logs.size()));
}
void BM_TraceJsonLines(benchmark::State& state) {
  traceLines(state, true);
}
void BM_TraceHumanLines(benchmark::State& state) {
  traceLines(state, false);
}
BENCHMARK(BM_TraceJsonLines);
BENCHMARK(BM_TraceHumanLines);

// The filter stage in front of the JSON writer, in records per second: what a long run with
// --changed-only, --grep or --summary pays per write on top of writing.
void traceFiltered(benchmark::State& state, const TraceFilterOptions& opt) {
  const Captured& c = examples();
  DiscardBuf buf;
  std::ostream out(&buf);
  TraceWriter w(out, true);
  w.setStep(3, "frame");
  TraceFilter f(w, opt);
  for (auto _ : state) {
    for (const TraceRecord& r : c.records) f.record(r);
    for (const LogRecord& r : c.logs) f.write(r);
  }
  f.finish(4);
  benchmark::DoNotOptimize(buf.bytes);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(c.records.size() + c.logs.size()));
}
void BM_TraceFilterChangedOnly(benchmark::State& state) {
  TraceFilterOptions opt;
  opt.changedOnly = true;
  traceFiltered(state, opt);
}
void BM_TraceFilterGrep(benchmark::State& state) {
  TraceFilterOptions opt;
  opt.grep = "u_contrast";
  traceFiltered(state, opt);
}
void BM_TraceFilterSummary(benchmark::State& state) {
  TraceFilterOptions opt;
  opt.summary = true;
  traceFiltered(state, opt);
}
BENCHMARK(BM_TraceFilterChangedOnly);
BENCHMARK(BM_TraceFilterGrep);
BENCHMARK(BM_TraceFilterSummary);

// The floor: the same records formatted to the same bytes by a plain to_chars loop, each line
// into the same kind of sink.
void BM_TraceToCharsFloor(benchmark::State& state) {
  const trace_floor::Captured& c = examples();
  DiscardBuf buf;
  std::ostream out(&buf);
  const std::string prefix = "{\"step\":3,\"op\":";
  trace_floor::Line line;
  const auto write = [&](std::string_view l) {
    out.write(l.data(), static_cast<std::streamsize>(l.size()));
  };
  for (auto _ : state) {
    for (const TraceRecord& r : c.records) write(trace_floor::recordLine(line, prefix, r));
    for (const LogRecord& r : c.logs) write(trace_floor::logLine(line, prefix, r));
  }
  benchmark::DoNotOptimize(buf.bytes);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(c.records.size() + c.logs.size()));
}
BENCHMARK(BM_TraceToCharsFloor);

// A frame of 100 clock controllers (a material write each) with a trace that keeps only log
// records (`--op log`), beside the same frame with no trace attached: what a record that no
// sink keeps costs.
enum class FrameTrace { None, FilteredOut, Json };
void frame100(benchmark::State& state, FrameTrace trace) {
  EffectInstance fx;
  static const ClassEntry clock =
      classEntry<SeekClock>([] { return std::make_unique<SeekClock>(); });
  Material* m = fx.scene().render().createMaterial("pass0");
  Entity* pass = fx.scene().createEntity("Pass0");
  fx.scene().attach(pass->add(std::make_unique<MeshRenderer>()), m);
  for (int i = 0; i < 100; ++i) {
    auto* hc =
        fx.scene().createEntity("C" + std::to_string(i))->add(std::make_unique<HostComponent>());
    fx.addController(hc, &clock);
  }
  DiscardBuf buf;
  std::ostream out(&buf);
  TraceWriter w(out, true);
  TraceFilterOptions opt;
  opt.ops = {"log"};
  TraceFilter f(w, opt);
  if (trace == FrameTrace::FilteredOut) fx.scene().trace().setSink(&f);
  if (trace == FrameTrace::Json) fx.scene().trace().setSink(&w);
  fx.start();
  for (auto _ : state) {
    fx.frame(0.016);
    benchmark::ClobberMemory();
  }
  fx.scene().trace().setSink(nullptr);
  if ((buf.bytes != 0) != (trace == FrameTrace::Json))
    state.SkipWithError("the trace wrote what it should not, or nothing");
}
void BM_FrameNoTraceSink(benchmark::State& state) {
  frame100(state, FrameTrace::None);
}
void BM_FrameTraceFilteredOut(benchmark::State& state) {
  frame100(state, FrameTrace::FilteredOut);
}
// The same frame with every record written as JSON Lines, for scale.
void BM_FrameTraceJson(benchmark::State& state) {
  frame100(state, FrameTrace::Json);
}
BENCHMARK(BM_FrameNoTraceSink);
BENCHMARK(BM_FrameTraceFilteredOut);
BENCHMARK(BM_FrameTraceJson);

void removeDiffFiles() {
  std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                              ("fxkit_bench_diff_" + std::to_string(::getpid())));
}

// Two traces of `records` records that differ in every hundredth value, written once into a
// temporary folder: `fxkit diff` of them beside its floor, a streaming parse of both files.
const std::pair<std::filesystem::path, std::filesystem::path>& diffFiles(std::size_t records) {
  static std::map<std::size_t, std::pair<std::filesystem::path, std::filesystem::path>> made;
  auto [it, fresh] = made.try_emplace(records);
  if (!fresh) return it->second;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("fxkit_bench_diff_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  if (made.size() == 1) std::atexit(removeDiffFiles);
  it->second = {dir / ("a" + std::to_string(records) + ".jsonl"),
                dir / ("b" + std::to_string(records) + ".jsonl")};
  std::ofstream a(it->second.first), b(it->second.second);
  for (std::size_t i = 0; i < records; ++i) {
    const std::string head = "{\"step\":" + std::to_string(i / 10) +
                             ",\"op\":\"material\",\"entity\":\"Pass0\",\"material\":"
                             "\"brilliance\",\"param\":\"u_value" + std::to_string(i % 10) +
                             "\",\"type\":\"float\",\"value\":";
    a << head << 0.001 * static_cast<double>(i % 977) << "}\n";
    b << head << 0.001 * static_cast<double>(i % 977) + (i % 100 == 0 ? 1 : 0) << "}\n";
  }
  return it->second;
}
void BM_TraceDiff(benchmark::State& state) {
  const auto& [a, b] = diffFiles(static_cast<std::size_t>(state.range(0)));
  DiscardBuf buf;
  std::ostream out(&buf);
  for (auto _ : state) benchmark::DoNotOptimize(printTraceDiff(a, b, 1e-6, out));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_TraceDiffFloor(benchmark::State& state) {
  const auto& [a, b] = diffFiles(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    TraceRecords ta(a), tb(b);
    while (ta.next() | tb.next()) benchmark::DoNotOptimize(ta.record());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TraceDiff)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDiffFloor)->Arg(1000000)->Unit(benchmark::kMillisecond);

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

// A whole example run, load to destroy, under each driver, its trace into a sink that discards
// it: what a trace-only run saves by drawing nothing. Snapshot steps are left out (they write
// files). Of the examples only the cutout brush and eraser draw with the CPU driver's shaders.
void BM_ExampleRun(benchmark::State& state, const char* name, DriverKind driver) {
  const std::filesystem::path file = std::string(FXKIT_SOURCE_DIR) + "/examples/" + name + ".json";
  DiscardBuf buf;
  std::ostream out(&buf);
  for (auto _ : state) {
    Scenario s = loadScenario(file, driver);
    std::erase_if(s.steps, [](const Scenario::Step& step) { return step.key == "snapshot"; });
    runScenario(s, out, true);
  }
  benchmark::DoNotOptimize(buf.bytes);
}
BENCHMARK_CAPTURE(BM_ExampleRun, cutout_brush_cpu, "cutout-brush", DriverKind::Cpu)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExampleRun, cutout_brush_null, "cutout-brush", DriverKind::Null)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fxkit

BENCHMARK_MAIN();
