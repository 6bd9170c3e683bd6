// Snapshots write where the scenario says and nowhere else: never through a link, never over
// a file the run has read, never half an image; a write that fails fails the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/assets/pending_file.h"
#include "engine/assets/png_file.h"
#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// A scenario next to a copy of the cutout-brush package, taking one snapshot to `file`.
// With an image, an event of the combined-adjustment package first reads in.png.
class SnapshotDir {
 public:
  explicit SnapshotDir(bool image = false) : image_(image) {
    fs::create_directories(dir_.path() / "pkg");
    fs::copy_file(fs::path(FXKIT_SOURCE_DIR) / "packages" /
                      (image ? "combined-adjustment" : "cutout-brush") / "package.json",
                  dir_.path() / "pkg/package.json");
    if (image) writePngUnder(dir_.path(), "in.png", 1, 1, {255, 0, 0, 255}, nullptr);
  }
  fs::path scenario(const std::string& file) const {
    const std::string event = image_ ? R"({"event": ["image", {"$image": {"png": "in.png"}}]}, )" : "";
    return dir_.write("s.json", R"({"package": "pkg", "input": {"width": 8, "height": 8},
      "steps": [)" + event + R"({"snapshot": {"file": ")" + file + "\"}}]}");
  }
  RunReport run(const std::string& file) const {
    Scenario s = loadScenario(scenario(file));
    std::ostringstream out;
    return runScenario(s, out, true);
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  test::TempDir dir_;
  bool image_;
};

TEST(Snapshot, RefusesLinksFoldersAndFilesTheRunHasRead) {
  test::TempDir elsewhere;
  struct Case {
    const char* file;
    std::function<void(const fs::path& dir)> prepare;
    const char* reason;
    bool image = false;
  };
  const Case cases[] = {
      // The link's target does not exist: resolving it could not tell where it leads.
      {"out.png",
       [&](const fs::path& d) {
         fs::create_symlink(elsewhere.path() / "escaped.png", d / "out.png");
       },
       "it is a link"},
      {"shots/out.png",
       [&](const fs::path& d) { fs::create_directory_symlink(elsewhere.path(), d / "shots"); },
       "\"shots\" is a link or not a folder"},
      {"shots/out.png", [](const fs::path& d) { std::ofstream(d / "shots") << "x"; },
       "\"shots\" is a link or not a folder"},
      {"out.png", [](const fs::path& d) { fs::create_directory(d / "out.png"); },
       "not a regular file"},
      {"s.json", [](const fs::path&) {}, "a file this run has read"},
      {"pkg/package.json", [](const fs::path&) {}, "a file this run has read"},
      {"in.png", [](const fs::path&) {}, "a file this run has read", true},
  };
  for (const Case& c : cases) {
    SnapshotDir d(c.image);
    c.prepare(d.path());
    RunReport r = d.run(c.file);
    ASSERT_EQ(r.failures.size(), 1u) << c.file;
    const std::string at = c.image ? "steps[1]" : "steps[0]";
    EXPECT_NE(
        r.failures[0].find("s.json: at " + at + ": cannot write \"" + std::string(c.file) + "\""),
        std::string::npos)
        << r.failures[0];
    EXPECT_NE(r.failures[0].find(c.reason), std::string::npos) << r.failures[0];
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << c.file;
  }
}

TEST(Snapshot, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  SnapshotDir d;
  std::ofstream(d.path() / "old.png") << "old";
  EXPECT_TRUE(d.run("old.png").failures.empty());
  std::ifstream png(d.path() / "old.png", std::ios::binary);
  std::string head(4, '\0');
  png.read(head.data(), 4);
  EXPECT_EQ(head, "\x89PNG");
  for (const auto& e : fs::directory_iterator(d.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(Snapshot, AFailedWriteFailsTheCommandWithAMessage) {
  SnapshotDir d;
  fs::create_directory(d.path() / "out.png");
  const std::string cmd = std::string(FXKIT_BINARY) + " run " + d.scenario("out.png").string() +
                          " >/dev/null 2>" + (d.path() / "err.txt").string();
  const int st = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
  std::ifstream err(d.path() / "err.txt");
  std::string line;
  std::getline(err, line);
  EXPECT_NE(line.find("fxkit: "), std::string::npos) << line;
  EXPECT_NE(line.find("not a regular file"), std::string::npos) << line;
}

// A run ended by a signal while writing leaves no temporary file: the handler removes the
// file being written, then the process ends by the signal as it would have.
TEST(Snapshot, ASignalThatEndsTheRunRemovesTheFileBeingWritten) {
  test::TempDir dir;
  const fs::path temp = dir.path() / ".out.png.tmp-1-0";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    removePendingFileOnSignals();
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    PendingFile pending(folder, temp.filename().string());
    std::ofstream(temp) << "half an image";
    std::raise(SIGTERM);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists(temp));
}

// The golden of --expect and the file standard output is redirected to are the run's too: a
// snapshot named like either is refused, and both keep their content.
TEST(Snapshot, NeverReplacesTheGoldenNorTheTraceItsRunWrites) {
  struct Case {
    const char* file;
    const char* redirect;  // of standard output
    const char* reason;
  };
  const Case cases[] = {
      {"golden.jsonl", "out.txt", "it is a file this run has read"},
      {"trace.txt", "trace.txt", "it is the file standard output goes to"},
  };
  for (const Case& c : cases) {
    SnapshotDir d;
    std::ofstream(d.path() / "golden.jsonl") << "{\"step\":0}\n";
    const std::string cmd = "cd " + d.path().string() + " && " + FXKIT_BINARY + " run " +
                            d.scenario(c.file).string() + " --expect golden.jsonl >" +
                            c.redirect + " 2>err.txt";
    const int st = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << c.file << ": " << st;
    std::ifstream err(d.path() / "err.txt");
    const std::string messages((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(messages.find("cannot write \"" + std::string(c.file) + "\": " + c.reason),
              std::string::npos)
        << messages;
    std::ifstream golden(d.path() / "golden.jsonl");
    std::string first;
    std::getline(golden, first);
    EXPECT_EQ(first, "{\"step\":0}") << c.file;
    std::ifstream trace(d.path() / c.redirect);
    std::getline(trace, first);
    EXPECT_EQ(first.rfind("trace differs from golden.jsonl", 0), 0u) << first;
  }
}

}  // namespace
}  // namespace fxkit
