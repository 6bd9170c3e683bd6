// The trace writer and the filter stage in front of it: every example's records (material writes,
// feature calls, command buffers, logs) formatted into a sink that discards them, in lines per
// second; beside it, a plain formatted-write loop of material lines into the same sink, as the
// floor. Reading outside JSON: the checked reader (depth, duplicate keys, number range) against
// nlohmann's own parser on the same text, and a whole package load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "foundation/json_at.h"
#include "host/catalog.h"
#include "host/package.h"
#include "host/scenario.h"
#include "host/trace_filter.h"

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

struct Captured {
  std::vector<TraceRecord> records;
  std::vector<LogRecord> logs;
};

// The records every example sends, kept once.
const Captured& examples() {
  static const Captured c = [] {
    Captured out;
    for (const auto& e : std::filesystem::directory_iterator(FXKIT_SOURCE_DIR "/examples")) {
      if (e.path().extension() != ".json") continue;
      Scenario s = loadScenario(e.path());
      CapturingTrace trace;
      CapturingSink log;
      s.fx->scene().trace().setSink(&trace);
      s.fx->scene().logger().addSink(&log);
      StepContext ctx{*s.fx, s.dir, s.file, nullptr, 0, {}, SnapshotLook::Rgba};
      s.fx->start();
      for (auto& step : s.steps)
        if (step.key != "snapshot") step.action(ctx);  // snapshots would write files
      s.fx->destroy();
      s.fx->scene().logger().removeSink(&log);
      out.records.insert(out.records.end(), trace.records.begin(), trace.records.end());
      out.logs.insert(out.logs.end(), log.records.begin(), log.records.end());
    }
    return out;
  }();
  return c;
}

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

// The floor: one snprintf per material line into the same kind of sink.
void BM_TraceFloorFormattedWrite(benchmark::State& state) {
  DiscardBuf buf;
  std::ostream out(&buf);
  char line[256];
  double v = 0.1;
  for (auto _ : state) {
    const int n =
        std::snprintf(line, sizeof line,
                      "{\"step\":%d,\"op\":\"material\",\"entity\":\"%s\",\"material\":\"%s\","
                      "\"param\":\"%s\",\"type\":\"float\",\"value\":%.15g}\n",
                      3, "Pass0", "brilliance", "iTime", v);
    out.write(line, n);
    v += 0.001;
  }
  benchmark::DoNotOptimize(buf.bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceFloorFormattedWrite);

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
