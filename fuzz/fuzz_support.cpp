/*
 * Gives the fuzz targets their sample files, scratch folders, size limits and a check on traced
 * numbers. Sample data is read from the source tree on first use and kept in function-local
 * statics, so later inputs reuse it and the returned references stay valid. The PNG set is built
 * from the package set, whose sorted order decides which image wins a shared path. Targets judge
 * parsed JSON with the size checks before a run and attach the sink for the run itself.
 */
#include "fuzz_support.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <streambuf>

#include "host/trace_writer.h"

#include <unistd.h>

namespace fxkit::fuzz {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps image bytes unchanged; a file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Both overrides report success, so a stream on top does not go bad while its output is dropped.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Keys are kept at any length, string values only below 64 bytes.
void collectTexts(const Json& j, std::set<std::string>& out) {
  if (j.is_string() && j.get_ref<const std::string&>().size() < 64)
    out.insert(j.get<std::string>());
  if (j.is_array() || j.is_object())
    for (const auto& e : j) collectTexts(e, out);
  if (j.is_object())
    for (const auto& [k, v] : j.items()) out.insert(k);
}

}  // namespace

const std::vector<SamplePackage>& samplePackages() {
  static const std::vector<SamplePackage> all = [] {
    std::vector<SamplePackage> out;
    const fs::path root = fs::path(FXKIT_SOURCE_DIR) / "packages";
    for (const auto& dir : fs::directory_iterator(root)) {
      if (!dir.is_directory()) continue;
      SamplePackage p{dir.path().filename().string(), {}};
      for (const auto& f : fs::recursive_directory_iterator(dir.path()))
        if (f.is_regular_file())
          p.files[fs::relative(f.path(), dir.path()).generic_string()] = readAll(f.path());
      out.push_back(std::move(p));
    }
    // Directory order is unspecified; sorting gives each run the same package order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
  }();
  return all;
}

const std::map<std::string, std::string>& samplePngs() {
  static const std::map<std::string, std::string> all = [] {
    std::map<std::string, std::string> out;
    for (const SamplePackage& p : samplePackages())
      for (const auto& [path, bytes] : p.files)
        if (path.ends_with(".png")) out.emplace(path, bytes);
    if (out.empty()) return out;
    const std::string good = out.begin()->second;
    out["textures/truncated.png"] = good.substr(0, good.size() / 2);
    std::string damaged = good;
    // A PNG ends with a 12-byte IEND chunk, and the 4 bytes before it are the previous chunk's
    // checksum, so 20 from the end falls in that chunk's data when it has at least 4 bytes. The
    // XOR always changes the byte, so the stored checksum no longer matches.
    damaged[damaged.size() - 20] = static_cast<char>(damaged[damaged.size() - 20] ^ 0x55);
    out["textures/bad-crc.png"] = damaged;
    out["textures/not-png.png"] = "{\"not\": \"a PNG\"}";
    return out;
  }();
  return all;
}

void writeFiles(const fs::path& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [path, bytes] : files) {
    fs::create_directories((dir / path).parent_path());
    std::ofstream(dir / path, std::ios::binary) << bytes;
  }
}

const fs::path& ownFolder(const std::string& target) {
  static std::map<std::string, fs::path> folders;
  // Map nodes do not move, so a path returned earlier stays valid when another target adds its
  // folder.
  auto [it, made] = folders.try_emplace(target);
  if (made) {
    it->second = fs::temp_directory_path() /
                 ("fxkit-" + target + "-" + std::to_string(::getpid()));
    fs::create_directories(it->second);
  }
  return it->second;
}

// For example "{}\0a.txt\0hi\0b" gives package.json "{}" and a.txt "hi"; the trailing "b" has no
// NUL after it and is dropped. A repeated name, even package.json, takes the later content.
std::map<std::string, std::string> packageFiles(const std::string& input) {
  std::map<std::string, std::string> files;
  std::size_t end = input.find('\0');
  files["package.json"] = input.substr(0, end);
  while (end != std::string::npos) {
    const std::size_t nameEnd = input.find('\0', end + 1);
    if (nameEnd == std::string::npos) break;
    const std::size_t next = input.find('\0', nameEnd + 1);
    files[input.substr(end + 1, nameEnd - end - 1)] = input.substr(
        nameEnd + 1, next == std::string::npos ? std::string::npos : next - nameEnd - 1);
    end = next;
  }
  return files;
}

const std::vector<std::string>& exampleKeys() {
  static const std::vector<std::string> all = [] {
    std::set<std::string> texts;
    for (const auto& f : fs::directory_iterator(fs::path(FXKIT_SOURCE_DIR) / "examples"))
      if (f.path().extension() == ".json") {
        try {
          collectTexts(parseJsonText(readAll(f.path()), f.path().string()), texts);
        } catch (const LoadError&) {
        }
      }
    return std::vector<std::string>(texts.begin(), texts.end());
  }();
  return all;
}

// Declaration order matters: out is built on buffer and writer on out, and they are destroyed in
// reverse.
struct CheckingSink::Impl {
  NullBuffer buffer;
  std::ostream out{&buffer};
  TraceWriter writer{out, true};
};

CheckingSink::CheckingSink() : impl_(new Impl) {}
CheckingSink::~CheckingSink() {
  delete impl_;
}

// The check comes before the writer, so the run stops at the offending record.
void CheckingSink::record(const TraceRecord& r) {
  if (r.op == "material" || r.op == "feature" || r.op == "reshape")
    for (const auto& [k, v] : r.fields)
      if (!v.allFinite()) std::abort();  // a non-finite value reached the engine
  impl_->writer.record(r);
}

void CheckingSink::write(const LogRecord& r) {
  impl_->writer.write(r);
}

// Searches at every depth: a width of 96 passes and 97 fails. A size that is not a number passes
// here.
bool smallSizes(const Json& j) {
  if (j.is_object())
    for (const auto& [k, v] : j.items()) {
      if (v.is_number()) {
        const double d = v.get<double>();
        if ((k == "width" || k == "height" || k == "baseResolution") && d > kMaxRunSide)
          return false;
        // The stroke size multiplies the base resolution, so at most 1 keeps the brush within the
        // side limit.
        if (k == "strokeSize" && d > 1) return false;
      }
      if (!smallSizes(v)) return false;
    }
  if (j.is_array())
    for (const auto& e : j)
      if (!smallSizes(e)) return false;
  return true;
}

bool cheapToRun(const Json& scenario) {
  auto smallSize = [](const Json& in) {
    if (!in.is_object()) return true;
    for (const char* k : {"width", "height"})
      if (in.contains(k) && in[k].is_number() && in[k].get<double>() > kMaxRunSide) return false;
    return true;
  };
  if (!scenario.is_object()) return true;
  if (scenario.contains("input") && !smallSize(scenario["input"])) return false;
  if (!scenario.contains("input")) return false;  // the default is 720 × 1280
  long frames = 0;
  if (scenario.contains("steps") && scenario["steps"].is_array())
    for (const auto& step : scenario["steps"]) {
      if (!step.is_object()) continue;
      if (step.contains("input") && !smallSize(step["input"])) return false;
      if (step.contains("frame")) ++frames;
      if (step.contains("frames")) {
        // Capped before the cast, since converting a double too large for long is undefined: 1e300
        // counts as 1e9 frames, well past the limit of 64.
        const Json& n = step["frames"];
        frames += n.is_number() && n.get<double>() > 0
                      ? static_cast<long>(std::fmin(n.get<double>(), 1e9))
                      : 0;
      }
    }
  return frames <= kMaxRunFrames;
}

}  // namespace fxkit::fuzz
