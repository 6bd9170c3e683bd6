// fxkit: replays what the app would send an effect package and shows what its controllers
// send back to the engine.
#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/printable.h"
#include "foundation/load_error.h"
#include "host/describe.h"
#include "host/scenario.h"
#include "host/trace_expect.h"

namespace {

// Exit statuses: 0 done, 1 a failure while running (a write that failed, a trace that
// differs, any other error), 2 input that is not valid (the command line, a scenario, a
// package).
constexpr int kFailed = 1;
constexpr int kInvalid = 2;

// What the run could not do goes to stderr; failures make it fail.
int reportRun(const fxkit::RunReport& report) {
  for (const auto& n : report.notices) std::cerr << "fxkit: note: " << fxkit::printable(n) << "\n";
  for (const auto& f : report.failures) std::cerr << "fxkit: " << fxkit::printable(f) << "\n";
  return report.failures.empty() ? 0 : kFailed;
}

// A trace that did not reach its reader (a full disk, a closed stdout) is a failed run.
int checkWritten(std::ostream& out, int status) {
  out.flush();
  if (out) return status;
  std::cerr << "fxkit: cannot write the trace to standard output\n";
  return kFailed;
}

int runScenarioCommand(const std::string& scenarioFile, bool json, const std::string& expectFile) {
  fxkit::Scenario s = fxkit::loadScenario(scenarioFile);
  if (expectFile.empty()) {
    const int status = reportRun(fxkit::runScenario(
        s, std::cout, fxkit::TraceOptions{json, !json && fxkit::colorWanted(1)}, &std::cerr));
    return checkWritten(std::cout, status);
  }
  std::ifstream expected(expectFile);
  if (!expected) {
    std::cerr << "fxkit: --expect: cannot read " << expectFile << "\n";
    return kInvalid;
  }
  std::ostringstream produced;
  int status = reportRun(fxkit::runScenario(s, produced, true, &std::cerr));
  std::istringstream actual(produced.str());
  if (auto m = fxkit::firstMismatch(expected, actual)) {
    std::cout << "trace differs from " << expectFile << " at line " << m->line << "\n"
              << "  expected: " << (m->expected.empty() ? "(end of trace)" : m->expected) << "\n"
              << "  actual:   " << (m->actual.empty() ? "(end of trace)" : m->actual) << "\n";
    status = kFailed;
  } else {
    std::cout << "trace matches " << expectFile << "\n";
  }
  return checkWritten(std::cout, status);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"fxkit: run effect controllers headless and show the render state they produce"};
  app.require_subcommand(1);

  std::string scenarioFile;
  bool json = false;
  auto* run = app.add_subcommand("run", "Replay a scenario and print every value the controllers send");
  run->add_option("SCENARIO", scenarioFile, "scenario file (JSON)")->required();
  run->add_flag("--json", json, "print JSON Lines, one object per write");
  std::string expectFile;
  run->add_option("--expect", expectFile,
                  "compare the JSON Lines trace with FILE instead of printing it; exit 1 at the first difference");

  std::string packageDir;
  bool describeJson = false;
  auto* describe = app.add_subcommand("describe", "List a package's controllers, properties and registrations");
  describe->add_option("PACKAGE", packageDir, "package folder (holding package.json)")->required();
  describe->add_flag("--json", describeJson, "print JSON");

  // Past the file-size limit a write then fails (and is reported) instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests are successes; every usage error is invalid input.
    return app.exit(e) == 0 ? 0 : kInvalid;
  }

  try {
    if (*run) return runScenarioCommand(scenarioFile, json, expectFile);
    if (*describe) {
      fxkit::describePackage(packageDir, std::cout, describeJson);
      return checkWritten(std::cout, 0);
    }
  } catch (const fxkit::LoadError& e) {
    // The message quotes outside text (module ids, keys): it must not reach the terminal raw.
    std::cerr << "fxkit: " << fxkit::printable(e.what()) << "\n";
    return kInvalid;
  } catch (const std::exception& e) {
    std::cerr << "fxkit: " << fxkit::printable(e.what()) << "\n";
    return kFailed;
  } catch (...) {
    std::cerr << "fxkit: an unknown error\n";
    return kFailed;
  }
  return 0;
}
