// fxkit: replays what the app would send an effect package and shows what its controllers
// send back to the engine.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/printable.h"
#include "foundation/load_error.h"
#include "host/describe.h"
#include "host/scenario.h"
#include "host/trace_expect.h"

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

  CLI11_PARSE(app, argc, argv);

  try {
    if (*run) {
      fxkit::Scenario s = fxkit::loadScenario(scenarioFile);
      if (expectFile.empty()) {
        fxkit::runScenario(s, std::cout, fxkit::TraceOptions{json, !json && fxkit::colorWanted(1)}, &std::cerr);
      } else {
        std::ifstream expected(expectFile);
        if (!expected) {
          std::cerr << "fxkit: --expect: cannot read " << expectFile << "\n";
          return 2;
        }
        std::ostringstream produced;
        fxkit::runScenario(s, produced, true, &std::cerr);
        std::istringstream actual(produced.str());
        if (auto m = fxkit::firstMismatch(expected, actual)) {
          std::cout << "trace differs from " << expectFile << " at line " << m->line << "\n"
                    << "  expected: " << (m->expected.empty() ? "(end of trace)" : m->expected) << "\n"
                    << "  actual:   " << (m->actual.empty() ? "(end of trace)" : m->actual) << "\n";
          return 1;
        }
        std::cout << "trace matches " << expectFile << "\n";
      }
    } else if (*describe) {
      fxkit::describePackage(packageDir, std::cout, describeJson);
    }
  } catch (const fxkit::LoadError& e) {
    // The message quotes outside text (module ids, keys): it must not reach the terminal raw.
    std::cerr << "fxkit: " << fxkit::printable(e.what()) << "\n";
    return 2;
  }
  return 0;
}
