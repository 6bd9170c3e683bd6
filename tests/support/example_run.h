#pragma once
// An example scenario run with steps of a test's own after (or in place of) the example's,
// for what a golden cannot show: what the effect does once the example has run.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario.h"

namespace fxkit::test {

// The trace records of example `name` run with `more` steps after its own (or in their
// place), and the number of its own steps.
struct ExampleRun {
  std::vector<Json> records;
  int ownSteps = 0;
};
inline ExampleRun runWith(const std::string& name, const Json& more, bool ownSteps = true) {
  const std::string file = std::string(FXKIT_SOURCE_DIR) + "/examples/" + name + ".json";
  std::ifstream in(file);
  Json scenario = Json::parse(in);
  ExampleRun run;
  if (!ownSteps) scenario["steps"] = Json::array();
  run.ownSteps = static_cast<int>(scenario["steps"].size());
  for (const Json& step : more) scenario["steps"].push_back(step);
  Scenario s = loadScenario(scenario, file);
  std::ostringstream out;
  runScenario(s, out, true);
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) run.records.push_back(Json::parse(l));
  return run;
}

// The records of `step` and of every step after it, as lines.
inline std::vector<std::string> linesFromStep(const ExampleRun& run, int step) {
  std::vector<std::string> out;
  for (const Json& r : run.records)
    if (r.value("step", -1) >= step) out.push_back(r.dump());
  return out;
}

// The records of one step, without their step number, to compare with those of another.
inline std::vector<std::string> recordsOfStep(const ExampleRun& run, int step) {
  std::vector<std::string> out;
  for (Json r : run.records)
    if (r.value("step", -1) == step) {
      r.erase("step");
      out.push_back(r.dump());
    }
  return out;
}

// The last value each material parameter was sent, by "material.param".
inline std::map<std::string, Json> lastValues(const ExampleRun& run) {
  std::map<std::string, Json> out;
  for (const Json& r : run.records)
    if (r["op"] == "material")
      out[r["material"].get<std::string>() + "." + r["param"].get<std::string>()] = r["value"];
  return out;
}

}  // namespace fxkit::test
