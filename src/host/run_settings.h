#pragma once
// How a scenario runs beyond what the scenario says: where its output files go, how its
// snapshots look, where its warnings and its progress are reported. The CLI's options set it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "engine/assets/snapshot_look.h"
#include "foundation/warnings.h"
#include "host/debug_address.h"
#include "host/trace_filter.h"

namespace fxkit {

class Progress;

struct RunSettings {
  std::filesystem::path
      outDir;  // where relative output paths start: the scenario's folder unless set
  SnapshotLook snapshotsAs = SnapshotLook::Rgba;  // for snapshot steps that do not say
  Warnings warnings;
  Progress* progress = nullptr;  // none: no progress line
  TraceFilterOptions filter;
  // Where a package's editor debug connection connects in authoring-tool mode (`fxkit run`
  // gives 127.0.0.1:7005 unless --debugger says); none: it does not connect.
  std::optional<DebugAddress> debugger;
};

// Makes `dir` (and missing parents) and checks that a file can be written in it; the reason
// when not.
std::optional<std::string> prepareOutputFolder(const std::filesystem::path& dir);

}  // namespace fxkit
