#pragma once
// What the workbench holds between requests: the package, the photo, the steps recorded from
// the page and the trace filter it asked for. Every change runs the recorded steps afresh as a
// scenario of the package, so that the picture and the trace shown are those `fxkit run` and
// `fxkit render` would give for the scenario the recording saves.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/driver_kind.h"
#include "foundation/json_at.h"
#include "host/render_photo.h"
#include "host/trace_filter.h"

namespace fxkit {

// docs/limits.md lists these.
inline constexpr std::size_t kMaxStudioSteps = 10000;       // steps recorded
inline constexpr std::size_t kMaxStudioTraceLines = 20000;  // trace lines a view holds (the last)
inline constexpr std::size_t kMaxStudioNameBytes = 64;      // a recording's name
// The frame each slider move is followed by, as `fxkit render` runs one.
inline constexpr double kStudioFrameSeconds = 1.0 / 30;

struct StudioSetup {
  std::filesystem::path package;  // the folder, as the command line names it
  std::filesystem::path outDir;   // made and checked already
  std::optional<PhotoFile> photo;
  DriverKind driver = DriverKind::Cpu;
  std::string notice;  // why the CPU driver draws (empty when the GLES one does)
};

// One run of the recorded steps.
struct StudioView {
  std::vector<std::string> trace;  // filtered; the last kMaxStudioTraceLines lines
  std::size_t traceOmitted = 0;    // lines before those
  std::vector<std::string> warnings, failures;
  std::string png;  // the effect's output after the run
  int width = 0, height = 0;
  std::size_t frames = 0;
  double frameMs = 0;  // drawing the last frame
  double runMs = 0;    // the whole run, load included
};

class StudioSession {
 public:
  // Throws LoadError when the package cannot be read.
  explicit StudioSession(StudioSetup setup);

  // The package's class records (`fxkit describe --json`), the driver, its notice and the
  // input size.
  const Json& package() const { return package_; }
  const Json& steps() const { return steps_; }
  const StudioView& view() const { return view_; }
  // The scenario the recording saves: the package relative to the output folder, the
  // photo's size as the input, the steps.
  Json scenario() const;

  // Each returns why it changed nothing, or nothing when it ran the new steps.
  std::optional<std::string> sendEvent(const std::string& key, double value);
  std::optional<std::string> undo();
  std::optional<std::string> reset();
  std::optional<std::string> setFilter(const TraceFilterOptions& filter, bool json);
  // NAME.json and NAME.trace.jsonl under the output folder; `files` gets their names.
  std::optional<std::string> save(const std::string& name, std::vector<std::string>& files);
  // Takes the steps of NAME.json under the output folder (a recording: event and frame steps).
  std::optional<std::string> load(const std::string& name);

 private:
  // Runs `steps`; on success they become the recording. Why not, otherwise.
  std::optional<std::string> runSteps(Json steps);
  std::optional<std::string> runView(const Json& steps, StudioView& view);

  StudioSetup setup_;
  std::string packageText_;  // the package folder relative to the output folder
  Json package_;
  Json steps_ = Json::array();
  TraceFilterOptions filter_;
  bool json_ = false;
  StudioView view_;
  // What the runs have read (the package's files, the photo): a recording never replaces one,
  // even with --out in the package's folder.
  FilesRead read_;
};

// A recording's name: letters, digits, '-', '_' and '.', not beginning with '.'; why not.
std::optional<std::string> recordingNameProblem(const std::string& name);

}  // namespace fxkit
