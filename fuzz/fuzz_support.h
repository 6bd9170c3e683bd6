#pragma once
// What the fuzz targets share: the sample packages held in memory, a trace sink that stops
// the run on a NaN or an infinity sent to the engine, and the size limits that keep one
// input fast enough for a short run.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/trace.h"
#include "foundation/json_at.h"

namespace fxkit::fuzz {

// Inputs whose run would take long for reasons of size alone (a million frames, a 16384 ×
// 16384 canvas) are only loaded, not run: slowness by request is not a finding.
inline constexpr int kMaxRunSide = 96;
inline constexpr long kMaxRunFrames = 64;

struct SamplePackage {
  std::string name;
  std::map<std::string, std::string> files;  // by path relative to the package folder
};
// Every package under packages/ of the source tree, read once.
const std::vector<SamplePackage>& samplePackages();

// The sample packages' PNG images by their path in the package ("textures/photo.png"), and
// beside them ones a decoder must refuse: "textures/truncated.png" (half of a good one),
// "textures/bad-crc.png" (a damaged data chunk) and "textures/not-png.png". Asset roots built
// for fuzzing hold them, so that a file naming a texture reaches the decoder.
const std::map<std::string, std::string>& samplePngs();
// The files under `dir` (made), by relative path.
void writeFiles(const std::filesystem::path& dir, const std::map<std::string, std::string>& files);

// A folder of this process's own under the temporary folder (made once), for targets whose
// entry point reads or writes files.
const std::filesystem::path& ownFolder(const std::string& target);

// The package input of fuzz_package and fuzz_describe: package.json, optionally followed by
// files, each "\0name\0content".
std::map<std::string, std::string> packageFiles(const std::string& input);

// Texts that the examples' events and steps use (slider keys and the like), read once.
const std::vector<std::string>& exampleKeys();

// Passes records on to the JSON trace writer (into nothing) and aborts when a material or
// feature record carries a number that is not finite.
class CheckingSink : public TraceSink, public LogSink {
 public:
  CheckingSink();
  ~CheckingSink() override;
  void record(const TraceRecord& r) override;
  void write(const LogRecord& r) override;

 private:
  struct Impl;
  Impl* impl_;
};

// Whether no size in the JSON (a layer, an image, a brush) passes kMaxRunSide.
bool smallSizes(const Json& j);
// Whether a scenario's steps and sizes are small enough to run (see kMaxRunFrames).
bool cheapToRun(const Json& scenario);

}  // namespace fxkit::fuzz
