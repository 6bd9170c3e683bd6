/*
 * Keeps a recording as a list of JSON steps and reruns it from the beginning for each change, so
 * the view is what a new run of those steps gives. A change builds a candidate list and hands it
 * to runSteps, which runs it through runView and replaces steps_ and view_ only on success.
 * setFilter swaps the filter around the same call. save writes the recording and a trace made by
 * running the written file, and load sends a file's steps down the same path as any other change.
 */
#include "host/studio/studio_session.h"

#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/assets/png_file.h"
#include "host/describe.h"
#include "host/scenario.h"

namespace fxkit {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  return lines;
}

// A step the page records: an event of a text key and a finite number, or one frame.
bool isRecordedStep(const Json& step) {
  // Exactly one key, so a step with both "event" and "frame" fails. {"event": ["k", 1]} passes,
  // {"event": ["k", "1"]} does not.
  if (!step.is_object() || step.size() != 1) return false;
  if (auto e = step.find("event"); e != step.end())
    return e->is_array() && e->size() == 2 && (*e)[0].is_string() && (*e)[1].is_number() &&
           std::isfinite((*e)[1].get<double>());
  if (auto f = step.find("frame"); f != step.end())
    return f->is_number() && std::isfinite(f->get<double>());
  return false;
}

}  // namespace

// Returns what a name has to be, or nothing when it will do. As '/' is not accepted, the name with
// its ending stays one entry directly in the output folder. The cast is needed because isalnum is
// undefined for negative values, which a plain char can hold.
std::optional<std::string> recordingNameProblem(const std::string& name) {
  if (name.empty() || name.size() > kMaxStudioNameBytes)
    return "a name of 1 to " + std::to_string(kMaxStudioNameBytes) + " characters";
  if (name.front() == '.') return "a name that does not begin with '.'";
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
      return "a name of letters, digits, '-', '_' and '.'";
  return std::nullopt;
}

StudioSession::StudioSession(StudioSetup setup) : setup_(std::move(setup)) {
  std::error_code ec;
  const auto pkg = std::filesystem::absolute(setup_.package, ec);
  const auto out = std::filesystem::absolute(setup_.outDir, ec);
  // Saved scenarios name the package from the output folder: package /w/fx with output /w/out
  // gives "../fx". Where no relative path can be had, the absolute one is used.
  packageText_ = std::filesystem::relative(pkg, out, ec).generic_string();
  if (ec || packageText_.empty()) packageText_ = pkg.generic_string();

  std::ostringstream described;
  describePackage(setup_.package, described, true);
  package_ = {{"description", Json::parse(described.str())},
              {"driver", driverKindName(setup_.driver)},
              {"notice", setup_.notice.empty() ? Json() : Json(setup_.notice)},
              {"input", setup_.photo ? Json{{"width", setup_.photo->width},
                                            {"height", setup_.photo->height},
                                            {"photo", setup_.photo->name}}
                                     : Json()}};
  // The first view: the package as it starts. A package that cannot run is refused here.
  if (auto why = runSteps(Json::array())) throw LoadError(setup_.package.string(), "", *why);
}

// Both runView and save start from this document, so a saved file holds the steps that were
// viewed. Of a photo it carries the size only, not the pixels.
Json StudioSession::scenario() const {
  Json s{{"description", "recorded with fxkit studio"}, {"package", packageText_}};
  if (setup_.photo) s["input"] = {{"width", setup_.photo->width}, {"height", setup_.photo->height}};
  s["steps"] = steps_;
  return s;
}

// Leaves steps_ and view_ alone. After a failure `view` may be partly filled, which is why
// runSteps passes a temporary one.
std::optional<std::string> StudioSession::runView(const Json& steps, StudioView& view) {
  Json doc = scenario();
  doc["steps"] = steps;
  // Nothing to show before a frame: one more, not recorded, as `fxkit render` runs one.
  bool hasFrame = false;
  for (const Json& step : steps) hasFrame = hasFrame || step.contains("frame");
  // Added to the document only: a new session reports 0 steps although a frame was run for its
  // picture.
  if (!hasFrame) doc["steps"].push_back({{"frame", kStudioFrameSeconds}});
  const Clock::time_point start = Clock::now();
  std::ostringstream trace, warnings;
  try {
    // Messages name the recording, which is no file; its package resolves from the folder.
    Scenario s = loadScenario(doc, setup_.outDir / "(recording)", ScenarioOptions(setup_.driver));
    if (setup_.photo)
      if (auto why = placePhoto(*s.fx, *setup_.photo)) return *why;
    if (setup_.driver == DriverKind::Cpu) warnUndrawnMaterials(*s.fx, "cpu");
    s.settings.outDir = setup_.outDir;
    s.settings.filter = filter_;
    // Set in the Timers stage and read in the Render stage of the same frame, so frameMs spans the
    // time between them and ends up as that of the last frame.
    Clock::time_point frameStart;
    s.fx->addFrameStage(EffectInstance::FramePhase::Timers,
                        [&](double) { frameStart = Clock::now(); });
    s.fx->addFrameStage(EffectInstance::FramePhase::Render, [&](double) {
      view.frameMs = msSince(frameStart);
      ++view.frames;
    });
    const RunReport report = runScenario(s, trace, TraceOptions{json_, false}, &warnings);
    // Collected over all the runs of the session; save passes the set to writeFileUnder.
    read_.add(s.fx->scene().assets().filesRead());
    view.failures = report.failures;
    RenderContext& render = s.fx->scene().render();
    const Texture& out = *render.output();
    view.width = out.width();
    view.height = out.height();
    // A failed encoding leaves the picture empty rather than failing the run.
    view.png = encodePng(out.width(), out.height(), render.readPixels(out)).value_or("");
  } catch (const LoadError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("the run stopped: ") + e.what();
  }
  view.runMs = msSince(start);
  view.trace = linesOf(trace.str());
  // The newest lines are kept: a trace 200 lines over the limit loses its first 200, and
  // traceOmitted says 200.
  if (view.trace.size() > kMaxStudioTraceLines) {
    view.traceOmitted = view.trace.size() - kMaxStudioTraceLines;
    view.trace.erase(view.trace.begin(),
                     view.trace.begin() + static_cast<std::ptrdiff_t>(view.traceOmitted));
  }
  view.warnings = linesOf(warnings.str());
  return std::nullopt;
}

std::optional<std::string> StudioSession::runSteps(Json steps) {
  // Events and frames both count, so one sendEvent uses up two steps. The check comes before the
  // run, which spares running a list that is too long.
  if (steps.size() > kMaxStudioSteps)
    return "a recording holds at most " + std::to_string(kMaxStudioSteps) + " steps";
  StudioView view;
  if (auto why = runView(steps, view)) return why;
  // Replaced together and only after a whole run, so the view matches the recording even when a
  // change is refused.
  steps_ = std::move(steps);
  view_ = std::move(view);
  return std::nullopt;
}

std::optional<std::string> StudioSession::sendEvent(const std::string& key, double value) {
  Json steps = steps_;
  steps.push_back({{"event", Json::array({key, value})}});
  // The frame after the event gives the effect a run in which to show it.
  steps.push_back({{"frame", kStudioFrameSeconds}});
  return runSteps(std::move(steps));
}

std::optional<std::string> StudioSession::undo() {
  Json steps = steps_;
  // The last event with the frames after it.
  while (!steps.empty() && !steps.back().contains("event")) steps.erase(steps.size() - 1);
  // Reached with nothing left, or when a loaded recording held frames only. The work was on a
  // copy, so steps_ is unchanged.
  if (steps.empty()) return "nothing to undo: the recording holds no event";
  // From [event a, frame, event b, frame] the loop took the last frame and this takes event b,
  // leaving [event a, frame].
  steps.erase(steps.size() - 1);
  return runSteps(std::move(steps));
}

std::optional<std::string> StudioSession::reset() { return runSteps(Json::array()); }

std::optional<std::string> StudioSession::setFilter(const TraceFilterOptions& filter, bool json) {
  const TraceFilterOptions oldFilter = filter_;
  const bool oldJson = json_;
  // runView reads both members, so they must be set before the rerun. Without the restoring below,
  // a refused filter would stay in force for the next change.
  filter_ = filter;
  json_ = json;
  auto why = runSteps(steps_);
  if (why) {
    filter_ = oldFilter;
    json_ = oldJson;
  }
  return why;
}

std::optional<std::string> StudioSession::save(const std::string& name,
                                               std::vector<std::string>& files) {
  if (auto why = recordingNameProblem(name)) return why;
  const std::string scenarioFile = name + ".json", goldenFile = name + ".trace.jsonl";
  std::string error;
  const std::string text = scenario().dump(2) + "\n";
  auto writeText = [&](const std::string& file, const std::string& content) {
    return writeFileUnder(setup_.outDir, file, &read_, content, &error);
  };
  if (!writeText(scenarioFile, text)) return error;
  // The golden is the trace of the file just written, run as `fxkit run --expect` runs it.
  std::ostringstream golden;
  try {
    // Loaded from disk, so the scenario has to be written first. The session's filter, trace
    // format, driver and photo are not passed on: the golden comes from the file alone.
    Scenario s = loadScenario(setup_.outDir / scenarioFile);
    s.settings.outDir = setup_.outDir;
    std::ostringstream warnings;
    const RunReport report = runScenario(s, golden, true, &warnings);
    // A run with failures gives no golden, but the scenario file already written stays.
    if (!report.failures.empty()) return report.failures.front();
  } catch (const std::exception& e) {
    return e.what();
  }
  if (!writeText(goldenFile, golden.str())) return error;
  files = {scenarioFile, goldenFile};
  return std::nullopt;
}

std::optional<std::string> StudioSession::load(const std::string& name) {
  if (auto why = recordingNameProblem(name)) return why;
  const std::string file = name + ".json";
  Json steps;
  std::error_code ec;
  // Read in the output folder only: a link there could name any file.
  if (std::filesystem::is_symlink(setup_.outDir / file, ec))
    return file + ": a link, not a recording of this folder";
  try {
    const Json doc = parseJsonFile(setup_.outDir / file);
    JsonAt at(doc, file);
    // Only the steps are taken. The file's package and input are not compared with the session's,
    // and the steps run on the package already open.
    steps = at["steps"].json();
    at["steps"].arraySize();
  } catch (const LoadError& e) {
    return e.what();
  }
  // Scenarios may be written by hand, so each step is checked for the two forms recorded here
  // before any of them runs.
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (!isRecordedStep(steps[i]))
      return file + ": at steps[" + std::to_string(i) +
             "]: a step the studio records ({\"event\": [KEY, NUMBER]} or {\"frame\": SECONDS})";
  // The step limit applies here too, and a recording that fails to run leaves the present one in
  // place.
  return runSteps(std::move(steps));
}

}  // namespace fxkit
