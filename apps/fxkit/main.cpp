// fxkit: replays what the app would send an effect package and shows what its controllers
// send back to the engine.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <variant>

#include "core/printable.h"
#include "engine/assets/pending_file.h"
#include "foundation/load_error.h"
#include "fxkit/effect.h"
#include "host/debug_console.h"
#include "host/debug_socket.h"
#include "host/describe.h"
#include "host/module_catalog.h"
#include "host/progress.h"
#include "host/render_photo.h"
#include "host/scenario.h"
#include "host/studio/studio_command.h"
#include "host/trace_diff.h"
#include "host/trace_expect.h"
#include "host/trace_input.h"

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

// Output that did not reach its reader (a full disk, a closed stdout) is a failure; `what`
// names it in the message.
int checkWritten(std::ostream& out, int status, const char* what = "the trace") {
  out.flush();
  if (out) return status;
  std::cerr << "fxkit: cannot write " << what << " to standard output\n";
  return kFailed;
}

// A bad value of an option: exit status 2, as for a bad scenario.
struct OptionError {
  std::string option, message;
};

struct RunArgs {
  std::string scenario;
  bool json = false;
  std::string expect;
  std::string out;
  std::string snapshotsAs;
  std::string driver = "cpu";  // one of kDriverNames: the option checks it
  bool strict = false;
  std::string ops, steps, grep;
  bool summary = false, changedOnly = false;
  std::string debugger;
  // Whether each option with a value was given: an empty value is given, and refused.
  bool hasExpect = false, hasOut = false, hasOps = false, hasSteps = false, hasGrep = false,
       hasDebugger = false;
};

// Where a package's editor debug connection connects: 127.0.0.1:7005 unless --debugger says.
fxkit::DebugAddress debuggerAddress(const RunArgs& a) {
  if (!a.hasDebugger) return {};
  const fxkit::ParsedAddress p = fxkit::parseDebugAddress(a.debugger);
  if (!p.address)
    throw OptionError{"--debugger", p.why + " (\"" + a.debugger + "\" is not one)"};
  return *p.address;
}

fxkit::TraceFilterOptions filterOptions(const RunArgs& a) {
  fxkit::FilterTexts t;
  if (a.hasOps) t.ops = a.ops;
  if (a.hasSteps) t.steps = a.steps;
  if (a.hasGrep) t.grep = a.grep;
  t.summary = a.summary;
  t.changedOnly = a.changedOnly;
  auto f = fxkit::filterFromTexts(t);
  if (auto* p = std::get_if<fxkit::FilterProblem>(&f)) throw OptionError{p->option, p->message};
  return std::get<fxkit::TraceFilterOptions>(f);
}

// Lines of the golden file shown escaped: they are outside text, and a \r of a CRLF file
// shows.
std::string shownLine(const std::optional<std::string>& line) {
  return line ? fxkit::printable(*line) : "(end of trace)";
}

// --out's folder, made when missing, once every other option has been checked.
std::filesystem::path outFolder(const std::string& out) {
  if (auto why = fxkit::prepareOutputFolder(out)) throw OptionError{"--out", *why};
  return out;
}

// What every run of a scenario from the command line shares: output files resolve under
// `outDir` (when set) and may not replace standard output's file; warnings go to standard
// error; the progress line shows when it may (docs/cli.md, Progress).
void prepareRun(fxkit::Scenario& s, const std::filesystem::path& outDir,
                std::optional<fxkit::Progress>& progress, bool tracePrinted) {
  if (struct stat st {}; ::fstat(STDOUT_FILENO, &st) == 0)
    s.fx->scene().assets().filesRead().addWritten({st.st_dev, st.st_ino});
  s.settings.outDir = outDir;
  s.settings.warnings.setStream(&std::cerr);
  if (fxkit::progressWanted(::isatty(STDERR_FILENO), ::isatty(STDOUT_FILENO), tracePrinted))
    s.settings.progress = &progress.emplace(std::cerr, s.steps.size());
}

// --strict: a run that printed a warning fails.
int strictStatus(const fxkit::Scenario& s, bool strict, int status) {
  const std::size_t warnings = s.settings.warnings.count();
  if (!strict || warnings == 0 || status != 0) return status;
  std::cerr << "fxkit: --strict: " << warnings << (warnings == 1 ? " warning" : " warnings")
            << "\n";
  return kFailed;
}

int expectTrace(fxkit::Scenario& s, fxkit::TraceFile& expected, const std::string& expectFile) {
  // Compared as it is written: a long run's trace is never held whole.
  fxkit::TraceComparison comparison(expected, expectFile);
  std::ostream produced(&comparison);
  int status = reportRun(fxkit::runScenario(s, produced, true));
  if (auto m = comparison.finish()) {
    std::cout << "trace differs from " << fxkit::printable(expectFile) << " at line " << m->line
              << "\n"
              << "  expected: " << shownLine(m->expected) << "\n"
              << "  actual:   " << shownLine(m->actual) << "\n";
    return kFailed;
  }
  std::cout << "trace matches " << fxkit::printable(expectFile) << "\n";
  return status;
}

int run(const RunArgs& a) {
  // Every option is checked before --out makes its folder: a refused command line leaves
  // nothing behind.
  fxkit::TraceFilterOptions filter = filterOptions(a);
  const fxkit::DebugAddress debugger = debuggerAddress(a);
  if (auto why = fxkit::driverUnavailable(*fxkit::driverKindNamed(a.driver)))
    throw OptionError{"--driver", *why};
  if (filter.active() && a.hasExpect)
    throw OptionError{"--expect", "compares the whole trace: it takes no trace filter"};
  fxkit::TraceFile expected;
  if (a.hasExpect) {
    if (a.expect.empty()) throw OptionError{"--expect", "a file name, not empty"};
    if (auto why = expected.open(a.expect))
      throw OptionError{"--expect", "cannot read " + a.expect + " (" + *why + ")"};
  }
  const std::filesystem::path outDir = a.hasOut ? outFolder(a.out) : std::filesystem::path();
  fxkit::Scenario s = fxkit::loadScenario(a.scenario, *fxkit::driverKindNamed(a.driver));
  // A snapshot may replace neither the golden nor the file the trace is redirected to.
  if (a.hasExpect) s.fx->scene().assets().filesRead().add(expected.id());
  s.settings.filter = filter;
  s.settings.debugger = debugger;
  if (!a.snapshotsAs.empty()) s.settings.snapshotsAs = *fxkit::snapshotLookNamed(a.snapshotsAs);
  std::optional<fxkit::Progress> progress;
  prepareRun(s, outDir, progress, !a.hasExpect);
  int status = 0;
  if (!a.hasExpect)
    status = reportRun(fxkit::runScenario(
        s, std::cout, fxkit::TraceOptions{a.json, !a.json && fxkit::colorWanted(1)}));
  else
    status = expectTrace(s, expected, a.expect);
  return strictStatus(s, a.strict, checkWritten(std::cout, status));
}

struct DebuggerArgs {
  int port = fxkit::kDefaultDebugPort;
  std::string listen = "127.0.0.1";
};

// `fxkit debugger`: listens (on the loopback address unless --listen says) for one effect.
int debugger(const DebuggerArgs& a) {
  const auto host = fxkit::debugHost(a.listen);
  if (!host) throw OptionError{"--listen", "an IP address or localhost (\"" + a.listen + "\" is not one)"};
  const fxkit::DebugAddress address{*host, a.port};
  auto listening = fxkit::listenOn(address);
  if (auto* why = std::get_if<std::string>(&listening)) {
    std::cerr << "fxkit: debugger: cannot listen on " << fxkit::printable(fxkit::addressText(address))
              << " (" << fxkit::printable(*why) << ")\n";
    return kFailed;
  }
  const fxkit::Listening l = std::get<fxkit::Listening>(listening);
  std::cerr << "fxkit: debugger: listening on "
            << fxkit::printable(fxkit::addressText({address.host, l.port}))
            << "; run the effect with fxkit run (authoring mode); type help for the commands\n";
  const int status = fxkit::serveDebugConsole(l.fd, STDIN_FILENO, std::cout, std::cerr);
  ::close(l.fd);
  return checkWritten(std::cout, status, "what the effect sent");
}

struct RenderArgs {
  std::string package, input, scenario, out;
  std::vector<std::string> sets;
  std::string driver = fxkit::driverKindName(fxkit::kRenderDriver);
  int every = 0;
  bool strict = false;
  bool hasScenario = false;
};

int render(const RenderArgs& a) {
  // Every option is checked, the photo's header read, before --out makes its folder.
  std::vector<fxkit::GivenStep> steps;
  for (const std::string& set : a.sets) {
    auto step = fxkit::setEventStep(set);
    if (auto* why = std::get_if<std::string>(&step)) throw OptionError{"--set", *why};
    steps.push_back(std::get<fxkit::GivenStep>(std::move(step)));
  }
  if (a.input.empty()) throw OptionError{"--input", "a file name, not empty"};
  if (a.hasScenario && a.scenario.empty())
    throw OptionError{"--scenario", "a file name, not empty"};
  auto opened = fxkit::openPhoto(a.input);
  if (auto* why = std::get_if<std::string>(&opened)) throw OptionError{"--input", *why};
  const fxkit::PhotoFile& photo = std::get<fxkit::PhotoFile>(opened);
  const std::filesystem::path outDir = outFolder(a.out);
  fxkit::ScenarioOptions options(*fxkit::driverKindNamed(a.driver));
  options.package = a.package;
  options.inputSize = {photo.width, photo.height};
  fxkit::Scenario s = [&] {
    if (a.hasScenario) return fxkit::loadScenario(a.scenario, options);
    // The events, then one frame.
    steps.push_back({fxkit::Json{{"frame", 1.0 / 30}}, "fxkit render", "frame"});
    return fxkit::givenScenario(steps, "--set", options);
  }();
  if (auto why = fxkit::placePhoto(*s.fx, photo)) throw OptionError{"--input", *why};
  // The GLES driver reports the programs it cannot build as it builds them; the null driver
  // draws nothing on purpose.
  if (options.driver == fxkit::DriverKind::Cpu) fxkit::warnUndrawnMaterials(*s.fx, a.driver);
  std::optional<fxkit::Progress> progress;
  prepareRun(s, outDir, progress, false);
  fxkit::PictureWriter pictures(*s.fx, outDir, a.every);
  fxkit::RunReport report = fxkit::runScenarioUntraced(s);
  if (pictures.frames() == 0)
    s.settings.warnings.warn(a.scenario +
                             ": the scenario runs no frame; the picture is the output before any "
                             "frame");
  pictures.finish(report);
  return strictStatus(s, a.strict, reportRun(report));
}

struct StudioArgs {
  std::string package, input, out = ".";
  int port = 0;
  bool hasInput = false;
};

// `fxkit studio`: every option checked and the photo's header read before --out makes its
// folder, as for render.
int studio(const StudioArgs& a) {
  fxkit::StudioSetup setup;
  setup.package = a.package;
  if (a.hasInput) {
    if (a.input.empty()) throw OptionError{"--input", "a file name, not empty"};
    auto opened = fxkit::openPhoto(a.input);
    if (auto* why = std::get_if<std::string>(&opened)) throw OptionError{"--input", *why};
    setup.photo = std::get<fxkit::PhotoFile>(std::move(opened));
  }
  if (a.out.empty()) throw OptionError{"--out", "a folder name, not empty"};
  setup.outDir = outFolder(a.out);
  fxkit::chooseStudioDriver(setup);
  fxkit::StudioSession session(std::move(setup));
  return fxkit::serveStudio(session, a.port, std::cout, std::cerr);
}

// A value that is one of the command's options is an option left without its value
// (`--out --json`), not a folder or file of that name.
void notAnOption(const CLI::App* command, bool given, const std::string& value,
                 const char* option) {
  if (given && value.rfind('-', 0) == 0 && command->get_option_no_throw(value))
    throw OptionError{option, "a value, not the option " + value};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"fxkit: run effect controllers headless and show the render state they produce"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "fxkit " + fxkit::version());

  RunArgs ra;
  auto* run =
      app.add_subcommand("run", "Replay a scenario and print every value the controllers send");
  run->add_option("SCENARIO", ra.scenario, "scenario file (JSON)")->required();
  run->add_flag("--json", ra.json, "print JSON Lines, one object per write");
  auto* expectOpt = run->add_option("--expect", ra.expect,
                  "compare the JSON Lines trace with FILE instead of printing it; exit 1 at the "
                  "first difference")
      ->type_name("FILE");
  auto* outOpt = run->add_option(
         "--out", ra.out,
         "write snapshot files under DIR instead of the scenario's folder (made when missing)")
      ->type_name("DIR");
  run->add_option(
         "--snapshots-as", ra.snapshotsAs,
         "how snapshot PNGs show the texture when a step does not say: rgba (as stored), black "
         "(over black) or grey")
      ->check(CLI::IsMember({"rgba", "black", "grey"}));
  const std::vector<std::string> driverNames = fxkit::driverNames();
  run->add_option("--driver", ra.driver,
                  "what draws the effect: cpu (the reference rasteriser), null (draws and stores "
                  "nothing: the trace alone) or, where built in, gles (OpenGL ES through EGL)")
      ->check(CLI::IsMember(driverNames));
  run->add_flag("--strict", ra.strict, "exit 1 after the run when it printed any warning");
  auto* opOpt = run->add_option("--op", ra.ops, "print only records of these ops (\"material,log\")")
      ->type_name("OPS");
  auto* stepsOpt = run->add_option("--steps", ra.steps,
                  "print only records of these steps (\"3-7\", \"5\", \"3-\", \"1,4-6\")")
      ->type_name("RANGES");
  auto* grepOpt = run->add_option("--grep", ra.grep,
                  "print only records with a text field (param, key, tag, ...) containing TEXT");
  run->add_flag("--changed-only", ra.changedOnly,
                "print a material write only when its value differs from the last one written to "
                "that parameter");
  auto* debuggerOpt = run->add_option("--debugger", ra.debugger,
                  "where a package's editor debug connection connects in authoring mode (default "
                  "127.0.0.1:7005)")
      ->type_name("HOST:PORT");
  run->add_flag("--summary", ra.summary,
                "print, in place of the records, a count per op and, per parameter, the count and "
                "the first and last value");

  DebuggerArgs da;
  auto* debuggerCmd = app.add_subcommand(
      "debugger", "Wait for an effect's editor debug connection, show what it sends, send commands");
  debuggerCmd->add_option("--port", da.port, "the port to listen on (default 7005; 0: one the system picks)")
      ->check(CLI::Range(0, 65535));
  debuggerCmd->add_option("--listen", da.listen,
                          "the address to listen on (default 127.0.0.1: this machine only)")
      ->type_name("HOST");

  RenderArgs rd;
  auto* render = app.add_subcommand(
      "render", "Run a package on a photo and write the picture its effect makes (a PNG)");
  render->add_option("PACKAGE", rd.package, "package folder (holding package.json)")->required();
  render
      ->add_option("--input", rd.input,
                   "the photo, a PNG file: the effect's input image, its size the input size")
      ->required()
      ->type_name("PHOTO");
  // One KEY=VALUE an occurrence, so that PACKAGE after it is not taken for another.
  auto* setOpt = render
                     ->add_option("--set", rd.sets,
                                  "send a set-intensity event of KEY with the number VALUE before "
                                  "the frame (repeat for more)")
                     ->type_name("KEY=VALUE")
                     ->allow_extra_args(false);
  auto* scenarioOpt = render
                          ->add_option("--scenario", rd.scenario,
                                       "run the steps of this scenario (its frames) instead of "
                                       "--set and one frame; its package and input size are "
                                       "PACKAGE's and the photo's")
                          ->type_name("FILE")
                          ->excludes(setOpt);
  render
      ->add_option("--out", rd.out,
                   "write NAME.png (NAME the effect's name) and the scenario's snapshots under DIR "
                   "(made when missing)")
      ->required()
      ->type_name("DIR");
  render->add_option("--driver", rd.driver,
                     std::string("what draws the effect (default ") + rd.driver + ", as for run)")
      ->check(CLI::IsMember(driverNames));
  render->add_option("--every", rd.every,
                     "write NAME-FRAME.png after every Nth frame and the last, instead of NAME.png")
      ->type_name("N")->check(CLI::Range(1, fxkit::kMaxStepFrames));
  render->add_flag("--strict", rd.strict, "exit 1 after the run when it printed any warning");
  render->footer(
      "Example:\n  fxkit render packages/combined-adjustment --input examples/photos/sample.png "
      "--set contrast_intensity=0.5 --out /tmp/fxkit-render\n  writes "
      "/tmp/fxkit-render/combined-adjustment.png");

  StudioArgs sa;
  auto* studioCmd = app.add_subcommand(
      "studio", "Serve a workbench page on this machine: move a package's sliders, see the "
                "picture and the trace, record a scenario and its golden trace");
  studioCmd->add_option("PACKAGE", sa.package, "package folder (holding package.json)")->required();
  auto* studioInput = studioCmd
      ->add_option("--input", sa.input,
                   "the photo, a PNG file: the effect's input image, its size the input size")
      ->type_name("PHOTO");
  studioCmd->add_option("--port", sa.port, "the port on 127.0.0.1 (default 0: one the system picks)")
      ->check(CLI::Range(0, 65535));
  studioCmd->add_option("--out", sa.out,
                        "where recordings are saved, NAME.json and NAME.trace.jsonl (default: "
                        "the current folder; made when missing)")
      ->type_name("DIR");

  std::string packageDir;
  bool describeJson = false;
  auto* describe =
      app.add_subcommand("describe", "List a package's controllers, properties and registrations");
  describe->add_option("PACKAGE", packageDir, "package folder (holding package.json)")->required();
  describe->add_flag("--json", describeJson, "print JSON");

  std::string diffA, diffB;
  double tolerance = 1e-6;
  auto* diff = app.add_subcommand(
      "diff", "Compare two JSON Lines traces record by record; exit 1 when they differ");
  diff->add_option("A", diffA, "the first trace (JSON Lines)")->required();
  diff->add_option("B", diffB, "the second trace (JSON Lines)")->required();
  diff->add_option("--tol", tolerance,
                   "numbers differing by at most this much are equal (default 1e-6)")
      ->check(CLI::Validator(
          [](std::string& v) {
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            const bool whole = end != v.c_str() && *end == '\0';
            return whole && std::isfinite(d) && d >= 0 ? std::string() : "a number of 0 or more";
          },
          "TOL"));

  bool modulesJson = false, modulesMarkdown = false;
  auto* modules = app.add_subcommand(
      "modules",
      "List the catalog: every module id by family, with its classes, event keys and properties");
  auto* mj = modules->add_flag("--json", modulesJson, "print JSON");
  modules
      ->add_flag("--markdown", modulesMarkdown,
                 "print Markdown tables, as docs/packages.md holds them")
      ->excludes(mj);

  // Past the file-size limit a write then fails (and is reported) instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  // A run ended by a signal leaves no half-written snapshot behind.
  fxkit::removePendingFileOnSignals();
  // CLI11's messages quote the command line, which may hold control characters; each begins
  // "fxkit: ", as the program's other messages do.
  app.failure_message([](const CLI::App* a, const CLI::Error& e) {
    const std::string simple = CLI::FailureMessage::simple(a, e), what = e.what();
    return "fxkit: " + fxkit::printable(what) + simple.substr(std::min(what.size(), simple.size()));
  });
  try {
    app.parse(argc, argv);
    ra.hasExpect = expectOpt->count() > 0;
    ra.hasOut = outOpt->count() > 0;
    ra.hasOps = opOpt->count() > 0;
    ra.hasSteps = stepsOpt->count() > 0;
    ra.hasGrep = grepOpt->count() > 0;
    ra.hasDebugger = debuggerOpt->count() > 0;
    rd.hasScenario = scenarioOpt->count() > 0;
    sa.hasInput = studioInput->count() > 0;
  } catch (const CLI::ParseError& e) {
    // Help and version exit 0 once written; every malformed command line exits 2, as bad
    // input does.
    if (app.exit(e) != 0) return kInvalid;
    return checkWritten(std::cout, 0, e.get_name() == "CallForVersion" ? "the version" : "the help");
  }

  try {
    if (*run) {
      notAnOption(run, ra.hasOut, ra.out, "--out");
      notAnOption(run, ra.hasExpect, ra.expect, "--expect");
      return ::run(ra);
    }
    if (*render) {
      notAnOption(render, true, rd.out, "--out");
      notAnOption(render, true, rd.input, "--input");
      notAnOption(render, rd.hasScenario, rd.scenario, "--scenario");
      return ::render(rd);
    }
    if (*debuggerCmd) return ::debugger(da);
    if (*studioCmd) {
      notAnOption(studioCmd, true, sa.out, "--out");
      notAnOption(studioCmd, sa.hasInput, sa.input, "--input");
      return ::studio(sa);
    }
    if (*describe) {
      fxkit::describePackage(packageDir, std::cout, describeJson);
      return checkWritten(std::cout, 0, "the description");
    }
    if (*modules) {
      if (modulesJson)
        std::cout << fxkit::modulesJson().dump(2) << "\n";
      else if (modulesMarkdown)
        std::cout << fxkit::modulesMarkdown();
      else
        fxkit::printModules(std::cout);
      return checkWritten(std::cout, 0, "the catalog");
    }
    if (*diff) {
      const bool same = fxkit::printTraceDiff(diffA, diffB, tolerance, std::cout);
      return checkWritten(std::cout, same ? 0 : kFailed, "the comparison");
    }
  } catch (const fxkit::LoadError& e) {
    // The message quotes outside text (module ids, keys): it must not reach the terminal raw.
    std::cerr << "fxkit: " << fxkit::printable(e.what()) << "\n";
    return kInvalid;
  } catch (const OptionError& e) {
    std::cerr << "fxkit: " << e.option << ": " << fxkit::printable(e.message) << "\n";
    return kInvalid;
  } catch (const std::exception& e) {
    std::cerr << "fxkit: " << fxkit::printable(e.what()) << "\n";
    return kFailed;
  } catch (...) {
    std::cerr << "fxkit: an unknown error\n";
    return kFailed;
  }
  return checkWritten(std::cout, 0);
}
