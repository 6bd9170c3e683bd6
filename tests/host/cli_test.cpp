// The fxkit command as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "foundation/json_at.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

using test::CliRun;
using test::fxkit;
using test::sh;

// An absolute path, so the tests do not depend on the folder they are started from.
std::string example(const std::string& name) { return std::string(FXKIT_SOURCE_DIR) + "/examples/" + name; }

// Compares the whole output as text, so the order of the keys and the way numbers are printed
// count as well. Step 0 is the event that sets ins; the three frames then add 0.02 each to iTime,
// up to 0.06.
TEST(Cli, RunPrintsJsonLinesInWriteOrder) {
  CliRun r = fxkit("run --json " + example("splendor.json"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "{\"step\":0,\"op\":\"material\",\"entity\":\"Pass0\",\"material\":\"brilliance\",\"param\":\"ins\","
            "\"type\":\"float\",\"value\":0.6}\n"
            "{\"step\":1,\"op\":\"material\",\"entity\":\"Pass0\",\"material\":\"brilliance\",\"param\":\"iTime\","
            "\"type\":\"float\",\"value\":0.02}\n"
            "{\"step\":2,\"op\":\"material\",\"entity\":\"Pass0\",\"material\":\"brilliance\",\"param\":\"iTime\","
            "\"type\":\"float\",\"value\":0.04}\n"
            "{\"step\":3,\"op\":\"material\",\"entity\":\"Pass0\",\"material\":\"brilliance\",\"param\":\"iTime\","
            "\"type\":\"float\",\"value\":0.06}\n");
}

// Checks only that the run succeeds; what the trace says is left to other tests.
TEST(Cli, EveryExampleRuns) {
  for (const char* name : {"splendor.json", "filter-blend.json", "darkening-mask.json", "brightness-v2.json",
                           "saturation.json"}) {
    CliRun r = fxkit("run " + example(name));
    EXPECT_EQ(r.status, 0) << name << ": " << r.out;
  }
}

// The first step is valid and the second is not. Since all steps are checked before any runs, the
// frame must leave no trace line.
TEST(Cli, InvalidInputStopsWithStatusTwoAndOneMessage) {
  test::TempDir dir;
  dir.write("pkg/package.json", R"({"entities": []})");
  auto file = dir.write("s.json", "{\"package\": \"pkg\", \"steps\": [{\"frame\": 0.1}, {\"seek\": \"x\"}]}");
  CliRun r = fxkit("run " + file.string());
  EXPECT_EQ(r.status, 2);
  // Nothing ran: the one line is the message.
  EXPECT_EQ(r.out, "fxkit: " + file.string() + ": at steps[1].seek: a number, not string\n");
}

// Takes control characters through three outputs: an error message, the text form of describe, and
// values that describe prints as JSON.
TEST(Cli, OutsideTextReachesTheTerminalEscaped) {
  test::TempDir dir;
  dir.write("pkg/package.json",
            R"({"modules": {"scripts/a.lua": "bad\u001b[2J\nid"}, "entities": []})");
  auto file = dir.write("s.json", R"({"package": "pkg", "steps": []})");
  CliRun r = fxkit("run " + file.string());
  EXPECT_EQ(r.status, 2);
  // The doubled backslashes stand for one printed backslash: the message shows the escape as
  // readable text and stays on one line.
  EXPECT_NE(r.out.find("(\"bad\\u001b[2J\\nid\" is not one); `fxkit modules` lists them\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);

  dir.write("named/package.json", R"({"modules": {"s.lua": "seek_mode/splendor"}, "entities": [
    {"name": "Seek\n  controller Forged", "components": [{"type": "host", "module": "s.lua", "class": "SeekModeScript"}]}]})");
  CliRun d = fxkit("describe " + (dir.path() / "named").string());
  EXPECT_EQ(d.status, 0) << d.out;
  // The line break in the name is followed by words that read like another line of the report.
  // Quoted and escaped, they stay part of the name.
  EXPECT_NE(d.out.find("on entity \"Seek\\n  controller Forged\""), std::string::npos) << d.out;

  // Values print as JSON, escaped once: JSON's \u001b, then what JSON leaves raw (DEL, a
  // bidirectional override) as the terminal needs it.
  dir.write("reg/package.json", R"({"modules": {"s.lua": "seek_mode/splendor"}, "entities": [],
    "registrations": [{"__typename": "SeekModeScript", "__supername": "ScriptComponent",
      "__scriptname": "x\u001b[2J\u007f\u202e", "__scriptpath": ""}]})");
  CliRun reg = fxkit("describe " + (dir.path() / "reg").string());
  EXPECT_EQ(reg.status, 0) << reg.out;
  EXPECT_NE(reg.out.find("\"__scriptname\":\"x\\u001b[2J\\u007f\\u202e\""), std::string::npos)
      << reg.out;
  EXPECT_EQ(reg.out.find('\x1b'), std::string::npos) << reg.out;
}

TEST(Cli, HumanTraceWithoutColoursWhenPiped) {
  CliRun r = fxkit("run " + example("splendor.json"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Only the first line is compared. It starts with the step's number and kind, and an exact match
  // leaves no room for colour codes.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "[0 event] material Pass0/brilliance ins float = 0.6");
}

// Kinds 7 and 9 reach no controller. The event without a kind and the "node-update" one cause no
// warning, so exactly steps 0 and 3 are named.
TEST(Cli, AnEventNoControllerReceivesIsOneWarningOnStandardError) {
  test::TempDir dir;
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/wheels-log";
  auto file = dir.write("s.json", R"({"package": ")" + pkg + R"(", "steps": [
    {"event": ["ShadowR", 0.5], "kind": 7}, {"event": ["ShadowR", 0.5]},
    {"event": ["ShadowR", 0, 0.5], "kind": "node-update"}, {"event": ["ShadowR", 0.5], "kind": 9}]})");
  // Without --strict a warning leaves the exit status at 0.
  EXPECT_EQ(fxkit("run --json " + file.string()).status, 0);
  // The order of the redirections matters: standard error is first pointed at the pipe, and only
  // then is standard output sent to /dev/null. The pipeline's status is that of cat, so only the
  // text is checked.
  CliRun r =
      fxkit("run --json " + file.string() + " 2>&1 >/dev/null | cat");  // standard error only
  EXPECT_EQ(r.out, "fxkit: warning: " + file.string() +
                       ": at steps[0]: no controller receives events of kind 7\n"
                       "fxkit: warning: " +
                       file.string() + ": at steps[3]: no controller receives events of kind 9\n");
  // The other half: with standard error dropped, no warning may appear within the trace.
  CliRun trace = fxkit("run --json " + file.string() + " 2>/dev/null | cat");
  EXPECT_EQ(trace.out.find("warning"), std::string::npos);
}

TEST(Cli, RunPrintsThePackagesWarningsOnStandardError) {
  test::TempDir dir;
  std::ifstream in(std::string(FXKIT_SOURCE_DIR) + "/packages/tone-temperature-v3/package.json");
  std::string pkg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 18 is the length of the replaced text: 14 for the quoted key, 2 for the colon and space, 2 for
  // the empty quotes. If the package were formatted differently, find would return npos and
  // replace would throw, so the test cannot go on with an unchanged package.
  pkg.replace(pkg.find("\"__scriptname\": \"\""), 18, "\"__scriptname\": \"L\"");
  // Its shaders too: a material whose shader exists nowhere is a warning of its own.
  std::filesystem::copy(std::string(FXKIT_SOURCE_DIR) + "/packages/tone-temperature-v3",
                        dir.path() / "pkg", std::filesystem::copy_options::recursive);
  // Written after the copy: the copy options do not allow overwriting, so a package.json already
  // in place would make the copy fail.
  dir.write("pkg/package.json", pkg);
  auto file = dir.write("s.json", R"({"package": "pkg", "steps": [{"frame": 0.1}]})");
  CliRun r = fxkit("run --json " + file.string() + " 2>&1 >/dev/null | cat");
  // The package's files are named as the scenario names its folder, not by full path.
  EXPECT_EQ(r.out, "fxkit: warning: pkg/package.json"
                       ": at registrations[0].__scriptname: \"L\" where an empty text was expected "
                       "(accepted)\n");
}

// Three results are kept apart: status 0 for an equal trace, 1 for a different one, and 2 for a
// golden file that cannot be read.
TEST(Cli, ExpectComparesWithAGoldenTrace) {
  const std::string golden = std::string(FXKIT_SOURCE_DIR) + "/examples/splendor.trace.jsonl";
  CliRun same = fxkit("run " + example("splendor.json") + " --expect " + golden);
  EXPECT_EQ(same.status, 0) << same.out;
  test::TempDir dir;
  auto changed = dir.write("g.jsonl",
                           "{\"step\":0,\"op\":\"material\",\"entity\":\"Pass0\",\"material\":\"brilliance\","
                           "\"param\":\"ins\",\"type\":\"float\",\"value\":0.6}\n{\"step\":1}\n");
  CliRun diff = fxkit("run " + example("splendor.json") + " --expect " + changed.string());
  EXPECT_EQ(diff.status, 1);
  EXPECT_NE(diff.out.find("at line 2\n  expected: {\"step\":1}\n  actual:   {\"step\":1,\"op\""), std::string::npos)
      << diff.out;
  EXPECT_EQ(fxkit("run " + example("splendor.json") + " --expect /nonexistent.jsonl").status, 2);
  // A golden whose read fails is an error, not a trace that ends early.
  CliRun unread = fxkit("run " + example("splendor.json") + " --expect /proc/self/mem");
  // /proc/self/mem can be opened, but reading it from its start gives an input/output error. That
  // makes it a file whose failure shows up only while reading.
  EXPECT_EQ(unread.status, 2);
  EXPECT_EQ(unread.out, "fxkit: /proc/self/mem: at line 1: a trace that can be read (Input/output error)\n");

  // Golden lines are outside text: escaped, so a CRLF file's \r shows and an escape sequence
  // cannot drive the terminal.
  auto hostile = dir.write("h.jsonl", "\x1b[2Jhello\x1b]0;TITLE\x07\r\n");
  CliRun h = fxkit("run " + example("splendor.json") + " --expect " + hostile.string());
  EXPECT_EQ(h.status, 1);
  // The \r belongs to the golden line and is printed as text; the real line break after it ends
  // the message's own line.
  EXPECT_NE(h.out.find("  expected: \\u001b[2Jhello\\u001b]0;TITLE\\u0007\\r\n"), std::string::npos)
      << h.out;
  EXPECT_EQ(h.out.find('\x1b'), std::string::npos) << h.out;
  auto blank = dir.write("blank.jsonl", "\n");
  CliRun b = fxkit("run " + example("splendor.json") + " --expect " + blank.string());
  EXPECT_NE(b.out.find("  expected: \n"), std::string::npos) << b.out;  // a line, not the end
}

// First command lines that are wrong in themselves, then scenarios whose content is refused. Both
// end with status 2, which sets them apart from the 1 of a run that failed.
TEST(Cli, UsageErrorsAndHostileInputExitWithStatusTwo) {
  for (const char* args : {"", "run", "run a.json b.json", "run --frobnicate x.json", "describe",
                           "diff a.jsonl", "modules --json --markdown"}) {
    CliRun r = fxkit(args);
    EXPECT_EQ(r.status, 2) << args;
    // rfind with position 0 looks only at the start of the text, so this means "starts with".
    EXPECT_EQ(r.out.rfind("fxkit: ", 0), 0u) << args << ": " << r.out;  // as every message
  }
  test::TempDir dir;
  dir.write("pkg/package.json", R"({"entities": []})");
  // 1e400 is beyond the largest double, about 1.8e308. The 20000 nested lists would take a
  // recursive reader equally deep, so the depth has to be refused with a message and not end in a
  // crash.
  for (const std::string& step :
       {std::string(R"({"seek": 1e400})"),
        "{\"event\": [" + std::string(20000, '[') + std::string(20000, ']') + "]}"}) {
    auto file = dir.write("s.json", R"({"package": "pkg", "steps": [)" + step + "]}");
    CliRun r = fxkit("run " + file.string());
    EXPECT_EQ(r.status, 2) << r.out;
    // "fxkit: " is 7 characters long, so the file's name has to follow the prefix directly.
    EXPECT_EQ(r.out.find(file.string() + ": at "), 7u) << r.out;
    // One line break in all means the message is a single line and no trace came with it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  CliRun folder = fxkit("run " + dir.path().string());
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.out.find("a folder, not a file"), std::string::npos) << folder.out;
}

TEST(Cli, ATraceThatCannotBeWrittenFailsTheRun) {
  // Each write to /dev/full fails with "no space left on device", so the program has to notice a
  // failed write to return 1.
  EXPECT_EQ(fxkit("run " + example("splendor.json") + " >/dev/full").status, 1);
  test::TempDir dir;
  const auto err = dir.path() / "err.txt";
  // Here standard output is closed altogether, so the message goes to a file, where it can be read
  // afterwards.
  const std::string cmd =
      std::string(FXKIT_BINARY) + " run " + example("splendor.json") + " >&- 2>" + err.string();
  const int st = std::system(cmd.c_str());
  // The value is a wait status: it has to be tested for a normal exit first, or an end by a signal
  // could be misread as an exit code.
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "fxkit: cannot write the trace to standard output");

  // With SIGPIPE ignored, a closed pipe is a write that fails: the run stops there, and the
  // snapshot after a long frames step is never taken.
  auto scenario = dir.write("s.json", "{\"package\": \"" + std::string(FXKIT_SOURCE_DIR) +
                                          R"(/packages/contrast-v1", "authoring": true, "input": {"width": 8, "height": 8},
    "steps": [{"frames": 100000}, {"snapshot": {"file": "late.png"}}]})");
  // `true` ends without reading, which closes the pipe. The ignored SIGPIPE is inherited by the
  // program, so its write returns an error where the signal would otherwise end it. A pipeline's
  // status is that of its last command, so the program's own status is saved to a file.
  const std::string piped = "{ trap '' PIPE; " + std::string(FXKIT_BINARY) + " run " +
                            scenario.string() + " 2>" + err.string() + "; echo $? >" +
                            (dir.path() / "status").string() + "; } | true";
  ASSERT_EQ(std::system(piped.c_str()), 0);
  std::ifstream status(dir.path() / "status");
  std::getline(status, line);
  EXPECT_EQ(line, "1");
  std::ifstream err2(err);
  std::getline(err2, line);
  EXPECT_EQ(line, "fxkit: cannot write the trace to standard output");
  // The file's absence shows that the run stopped at the failed write and did not work through the
  // remaining steps.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "late.png"));
}

// Covers output that cannot be written, options refused with status 2, and the --out folder that a
// refused command must not create.
TEST(Cli, VersionAndMalformedOptions) {
  CliRun v = fxkit("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind("fxkit ", 0), 0u) << v.out;
  // What could not be written is a failure, named.
  for (const auto& [args, what] : {std::pair{"--version", "the version"}, {"run --help", "the help"},
                                   {"modules", "the catalog"}, {"modules --json", "the catalog"},
                                   {"describe " FXKIT_SOURCE_DIR "/packages/splendor", "the description"}}) {
    CliRun full = fxkit(std::string(args) + " >/dev/full");
    EXPECT_EQ(full.status, 1) << args;
    EXPECT_EQ(full.out, "fxkit: cannot write " + std::string(what) + " to standard output\n") << args;
  }
  test::TempDir dir;
  auto file = dir.write("blocker", "a file where --out wants a folder");
  const std::string golden = std::string(FXKIT_SOURCE_DIR) + "/examples/splendor.trace.jsonl";
  struct Case {
    // `option` is the text to find in the message: the option's name alone, or more of the message
    // where its wording matters.
    std::string args, option;
  };
  // The drivers listed in the message depend on the build, gles being among them only with
  // FXKIT_HAS_GLES. The two --out cases on `file` fail because a regular file is in the way, once
  // as the folder itself and once as its parent.
  const std::vector<Case> cases = {
      {"--snapshots-as blue", "--snapshots-as"},
#if FXKIT_HAS_GLES
      {"--driver gpu", "--driver: gpu not in {cpu,null,gles}"},
#else
      {"--driver gpu", "--driver: gpu not in {cpu,null}"},
#endif
      {"--driver ''", "--driver"},
      {"--out " + file.string(), "--out"},
      {"--out " + (file / "below").string(), "--out"},
      {"--out", "--out"},
      {"--fly", "--fly"},
      {"--steps 7-3", "--steps"},
      {"--op material,", "--op"},
      {"--op material,materal", "--op: op names of the trace, as docs/trace.md lists them "
                                "(\"materal\" is not one; did you mean \"material\"?)"},
      {"--summary --expect " + file.string(), "--expect"},
      // An empty value is a value given, and malformed: never the option left out.
      {"--expect ''", "--expect: a file name, not empty"},
      {"--out ''", "--out: an empty path"},
      {"--op ''", "--op"},
      {"--steps ''", "--steps"},
      {"--grep ''", "--grep: a text to look for, not empty"},
      {"--expect " + dir.path().string(), "--expect: cannot read " + dir.path().string() +
                                              " (a folder, not a file)"},
      {"--expect " + (dir.path() / "none").string(), "(no such file)"},
      {"--expect /dev/zero", "--expect: cannot read /dev/zero (not a regular file or a pipe)"},
      // An option where a value belongs is the value left out, not a folder named "--json".
      {"--out --json", "--out: a value, not the option --json"},
      {"--expect --strict", "--expect: a value, not the option --strict"},
      // CLI11's own messages quote the command line: escaped too.
      {"--snapshots-as \"$(printf '\\033[31mRED')\"", "--snapshots-as: \\u001b[31mRED not in"},
  };
  for (const Case& c : cases) {
    // The command is valid without c.args, so the added option is the only fault.
    CliRun r = fxkit("run " + example("splendor.json") + " " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.option), std::string::npos) << r.out;
    // Refused before any step ran: no trace.
    EXPECT_EQ(r.out.find("[0 event]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  }

  // A command line refused for any option leaves no --out folder behind.
  const auto out = dir.path() / "out";
  // Each of these is refused for something other than --out: --changed-only together with
  // --expect, a malformed step range, and a missing golden file. The folder may therefore be made
  // only after all the options have been checked.
  for (const std::string& args : {"--expect " + golden + " --changed-only", std::string("--steps x"),
                                  "--expect " + (dir.path() / "none").string()}) {
    CliRun r = fxkit("run " + example("splendor.json") + " " + args + " --out " + out.string());
    EXPECT_EQ(r.status, 2) << args << ": " << r.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << args;
  }
}

// The null driver draws nothing: the trace is the CPU driver's but for a snapshot's pixels,
// which are transparent black.
TEST(Cli, DriverChoosesWhatDrawsTheRun) {
  test::TempDir dir;
  const std::string run = "run " + example("cutout-brush.json") + " --out " + dir.path().string();
  const std::string golden = example("cutout-brush.trace.jsonl");
  // Matching the golden here shows that it is the CPU driver's trace, which gives the failure of
  // the null driver below its meaning.
  CliRun cpu = fxkit(run + " --driver cpu --expect " + golden);
  EXPECT_EQ(cpu.status, 0) << cpu.out;
  CliRun none = fxkit(run + " --driver null --expect " + golden);
  EXPECT_EQ(none.status, 1) << none.out;
  // The expected digest is computed from 360 × 640 × 4 = 921600 zero bytes, so the test holds no
  // digest of its own.
  EXPECT_NE(none.out.find("\"texture\":\"cutoutMask\",\"width\":360,\"height\":640,\"digest\":\"" +
                          pixelDigest(360, 640, std::vector<std::uint8_t>(360 * 640 * 4, 0)) + "\""),
            std::string::npos)
      << none.out;
}

TEST(Cli, OutMakesItsFolderAndStrictFailsOnWarnings) {
  test::TempDir dir;
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/cutout-brush";
  // The first snapshot can be written and the second cannot, so one run shows both where files go
  // and what a failed write does.
  auto scenario =
      dir.write("s.json", "{\"package\": \"" + pkg + R"(", "input": {"width": 8, "height": 8},
    "steps": [{"snapshot": {"file": "a/m.png", "as": "grey"}}, {"snapshot": {"file": "taken"}}]})");
  const auto out = dir.path() / "new" / "folder";
  std::filesystem::create_directories(out / "taken");  // a folder where the second snapshot goes
  CliRun r = fxkit("run --json " + scenario.string() + " --out " + out.string());
  // A snapshot that is not written fails the run.
  EXPECT_EQ(r.status, 1) << r.out;
  // "a" did not exist under `out`, so the run makes the folders a snapshot's name asks for. The
  // next check shows that the name is taken from --out and not from the scenario's folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(out / "a" / "m.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
  EXPECT_NE(r.out.find("fxkit: " + scenario.string() + ": at steps[1]: cannot write \"taken\""),
            std::string::npos)
      << r.out;
  auto warned = dir.write("w.json", "{\"package\": \"" + std::string(FXKIT_SOURCE_DIR) +
                                        R"(/packages/splendor", "steps": [{"event": ["brilliance", 1], "kind": 9999}]})");
  // The same scenario is run twice: its one warning is harmless by default and turns the status to
  // 1 under --strict.
  EXPECT_EQ(fxkit("run --json " + warned.string()).status, 0);
  CliRun strict = fxkit("run --json --strict " + warned.string());
  EXPECT_EQ(strict.status, 1) << strict.out;
  EXPECT_NE(strict.out.find("fxkit: --strict: 1 warning"), std::string::npos) << strict.out;
}

// A controller's fault in the package's files: its log line in the trace, and a warning of
// the run that --strict counts.
TEST(Cli, ChainFaultsAreWarningsOfTheRun) {
  // Only standard error is kept. The status here would be that of cat, so the program's own status
  // is checked by a second run below.
  CliRun r = fxkit("run --json --strict " + example("render-chain-faults.json") +
                   " 2>&1 >/dev/null | cat");
  EXPECT_NE(r.out.find("fxkit: warning: scripts/renderChain.json: at link[0].comment: a key the "
                       "render chain does not read; ignored\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("fxkit: --strict: 5 warnings"), std::string::npos) << r.out;
  EXPECT_EQ(fxkit("run --json --strict " + example("render-chain-faults.json")).status, 1);
  // An example without warnings still succeeds, so it is the warnings and not the option that fail
  // the run.
  EXPECT_EQ(fxkit("run --json --strict " + example("sharpen.json")).status, 0);
}

TEST(Cli, FiltersNarrowTheTraceInBothForms) {
  CliRun steps = fxkit("run --json --steps 2-3 " + example("splendor.json"));
  ASSERT_EQ(steps.status, 0) << steps.out;
  // Position 0 means that the output starts with step 2. With two lines in all, both ends of the
  // range 2-3 are included.
  EXPECT_EQ(steps.out.find("{\"step\":2,"), 0u) << steps.out;
  EXPECT_EQ(std::count(steps.out.begin(), steps.out.end(), '\n'), 2);
  CliRun summary = fxkit("run --summary --grep iTime " + example("splendor.json"));
  ASSERT_EQ(summary.status, 0) << summary.out;
  // --grep drops the ins record of step 0, so the count is 3 and not 4. The first and last values
  // come from steps 1 and 3. The summary lines bear step 4, one past the last step of the run.
  EXPECT_EQ(summary.out,
            "[4 summary] summary of=material count=3\n"
            "[4 summary] summary of=material entity=Pass0 material=brilliance param=iTime count=3 "
            "first=0.02 "
            "firstStep=1 last=0.06 lastStep=3\n");
}

// Status 0 means equal, 1 different or not written, and 2 that the traces or options could not be
// used.
TEST(Cli, DiffExitsOneWhenTracesDiffer) {
  test::TempDir dir;
  const std::string golden = std::string(FXKIT_SOURCE_DIR) + "/examples/splendor.trace.jsonl";
  // A fresh run is saved as a file, so the equal case compares real output with the golden.
  auto near = dir.write("near.jsonl", fxkit("run --json " + example("splendor.json")).out);
  EXPECT_EQ(fxkit("diff " + golden + " " + near.string()).status, 0);
  auto far = dir.write("far.jsonl", "{\"step\":0,\"op\":\"material\"}\n");
  // The tolerance is no help here: the short file lacks keys and records, which is no difference
  // between two numbers.
  CliRun d = fxkit("diff " + golden + " " + far.string() + " --tol 0.5");
  EXPECT_EQ(d.status, 1);
  // Records count from 1 and steps from 0, so the first record is step 0.
  EXPECT_NE(d.out.find("record 1 (step 0):"), std::string::npos) << d.out;
  // Not a number, negative, nan, empty, and numbers with something left over after them. The two
  // quotes are for the shell, which passes on an empty argument.
  for (const char* tol : {"x", "-1", "nan", "''", "1x", "0.5.5"}) {
    CliRun bad = fxkit("diff " + golden + " " + near.string() + " --tol " + tol);
    EXPECT_EQ(bad.status, 2) << tol;
    EXPECT_NE(bad.out.find("--tol"), std::string::npos) << bad.out;
  }
  CliRun none = fxkit("diff " + golden + " /nonexistent.jsonl");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.out.find("(no such file)"), std::string::npos) << none.out;
  CliRun folder = fxkit("diff " + dir.path().string() + " " + golden);
  EXPECT_EQ(folder.status, 2) << folder.out;
  EXPECT_NE(folder.out.find("(a folder, not a file)"), std::string::npos) << folder.out;
  // A pipe is read, as process substitution gives one.
  CliRun piped = sh("cat " + golden + " | " + FXKIT_BINARY + " diff /dev/stdin " + golden);
  EXPECT_EQ(piped.status, 0) << piped.out;
  // A match also states how many records were compared, so two empty traces could not pass for
  // this one.
  EXPECT_EQ(piped.out.rfind("traces match (4 records", 0), 0u) << piped.out;
  CliRun full = fxkit("diff " + golden + " " + golden + " >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "fxkit: cannot write the comparison to standard output\n");
  // /dev/zero never ends and holds no line break, so it has to be refused by its type before it is
  // read.
  CliRun zero = fxkit("diff /dev/zero /dev/zero");
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.out, "fxkit: /dev/zero: at top level: a readable trace file (not a regular file or a pipe)\n");
  const std::string deep =
      "{\"step\":0,\"v\":" + std::string(100000, '[') + std::string(100000, ']') + "}\n";
  auto nested = dir.write("deep.jsonl", deep);
  CliRun d2 = fxkit("diff " + nested.string() + " " + nested.string());
  // The input line is over 200000 characters long, so only the start of the output is printed on
  // failure.
  EXPECT_EQ(d2.status, 2) << d2.out.substr(0, 200);
  // Only the start is compared: the place goes on for as many levels as were read before the
  // refusal.
  EXPECT_EQ(d2.out.rfind("fxkit: " + nested.string() + ": at line 1, v[0]", 0), 0u)
      << d2.out.substr(0, 200);
}

TEST(Cli, DescribeListsDeclarations) {
  CliRun r = fxkit("describe " + std::string(FXKIT_SOURCE_DIR) + "/packages/splendor");
  ASSERT_EQ(r.status, 0) << r.out;
  // The editor's settings are printed with their keys in alphabetical order, max before min, and
  // the default keeps its ".0".
  EXPECT_NE(r.out.find("float curTime = 0.0 {\"max\":10.0,\"min\":0.0,\"widget\":\"slider\"}"), std::string::npos)
      << r.out;
  CliRun bad = fxkit("describe /nonexistent");
  EXPECT_EQ(bad.status, 2);
  CliRun help = fxkit("run --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--json"), std::string::npos);
}

// The two samples show the two values of the same property: a sticker made by its constructor, and
// one that is not, printed as "constructor": false. The first is read in the text form and the
// second as JSON.
TEST(Cli, DescribeListsAPackagesStickers) {
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/";
  CliRun animated = fxkit("describe " + pkg + "sticker-animated");
  ASSERT_EQ(animated.status, 0) << animated.out;
  EXPECT_NE(animated.out.find("  sticker \"scripts/InfoSticker\" made by its constructor\n    material 0 autoAtlas "),
            std::string::npos)
      << animated.out;
  CliRun still = fxkit("describe --json " + pkg + "sticker-static");
  ASSERT_EQ(still.status, 0) << still.out;
  // Both sides are parsed before they are compared, so spacing and the order of keys do not
  // matter.
  EXPECT_EQ(Json::parse(still.out)["stickers"],
            Json::parse(R"([{"module": "scripts/InfoSticker", "constructor": false,
                             "materials": [{"id": 0, "type": "image", "source": "singleImage.png"}]}])"));
}

}  // namespace
}  // namespace fxkit
