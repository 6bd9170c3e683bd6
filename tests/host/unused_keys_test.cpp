// Warnings for event keys that no controller of the package declares.
#include <gtest/gtest.h>

#include <sstream>

#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// The warnings a run of `steps` on a sample package prints.
std::string warningsOf(const std::string& package, const std::string& steps) {
  test::TempDir dir;
  auto file = dir.write("s.json", "{\"package\": \"" + std::string(FXKIT_SOURCE_DIR) +
                                      "/packages/" + package + "\", \"steps\": " + steps + "}");
  Scenario s = loadScenario(file);
  std::ostringstream warnings, trace;
  s.settings.warnings.setStream(&warnings);
  runScenario(s, trace, true);
  // Warnings name the scenario file: shown here as "s.json".
  std::string out = warnings.str();
  for (auto at = out.find(file.string()); at != std::string::npos; at = out.find(file.string()))
    out.replace(at, file.string().size(), "s.json");
  return out;
}

TEST(UnusedEventKeys, WarnOncePerKeyNoControllerDeclares) {
  struct Case {
    const char* package;
    const char* steps;
    const char* warnings;
  };
  const Case cases[] = {
      {"combined-adjustment", R"([{"event": ["temperature_intensity", 0.5]}, {"frame": 0.1}])", ""},
      {"combined-adjustment",
       R"([{"event": ["temprature_intensity", 0.5]}, {"frame": 0.1}, {"event": ["temprature_intensity", 1]},
           {"event": ["zzz", 1]}, {"event": [7, 1]}])",
       "fxkit: warning: s.json: at steps[0]: no controller of the package declares the event key "
       "\"temprature_intensity\"; "
       "did you mean \"temperature_intensity\"?\n"
       "fxkit: warning: s.json: at steps[3]: no controller of the package declares the event key "
       "\"zzz\"\n"},
      // A slider bridge declares its member's keys.
      {"splendor", R"([{"event": ["brilliance", 0, 0.6], "kind": "node-update"}])", ""},
      {"splendor", R"([{"event": ["brilliantce", 0, 0.6], "kind": "node-update"}])",
       "fxkit: warning: s.json: at steps[0]: no controller of the package declares the event key "
       "\"brilliantce\"; did you mean \"brilliance\"?\n"},
      // Controllers whose event hook reads no key (an empty bridge member, an inert seek form)
      // do not hide the typos of the package's other controllers.
      {"brightness-v2", R"([{"event": ["intensty", 0.5]}])",
       "fxkit: warning: s.json: at steps[0]: no controller of the package declares the event key "
       "\"intensty\"; did you mean \"intensity\"?\n"},
      // Named colours take keys built from colour names: it declares none, so nothing is judged.
      {"hsl-named", R"([{"event": ["00#ff0000_S", 0.25]}, {"event": ["zzz", 1]}])", ""},
      // A declared key sent with the kind its controller does not read it from.
      {"structure",
       R"([{"event": ["structure", 0, 0.7], "kind": "node-update"}, {"event": ["structure", 0.5]},
           {"event": ["structure", 0.2]}])",
       "fxkit: warning: s.json: at steps[1]: the event key \"structure\" is read from node-update "
       "events only; this step sends a set-intensity event, which changes nothing\n"},
      {"black-white", R"([{"event": ["reset_params", 1], "kind": "node-update"}])",
       "fxkit: warning: s.json: at steps[0]: the event key \"reset_params\" is read from "
       "set-intensity events only; this step sends a node-update event, which changes nothing\n"},
      // The slider bridges read argument 2 of an event of any kind.
      {"splendor", R"([{"event": ["brilliance", 0, 0.6]}])", ""},
      // Legacy node-update tags, against the tags the legacy controller's tables hold.
      {"legacy-combined",
       R"([{"nodeUpdate": ["brightnes", 0.3]}, {"nodeUpdate": ["p", "brightnes", 0.3]},
           {"nodeUpdate": ["brightness", 0.3]}, {"nodeUpdate": ["p", "grain", 0.3]}])",
       "fxkit: warning: s.json: at steps[0]: no handler of the package reads the node-update tag "
       "\"brightnes\"; did you mean \"brightness\"?\n"},
      {"liquify", R"([{"nodeUpdate": ["internal_manual_liquefy_radius", 0.3]},
                      {"nodeUpdate": ["internal_manual_liquefy_radus", 0.3]}])",
       "fxkit: warning: s.json: at steps[1]: no handler of the package reads the node-update tag "
       "\"internal_manual_liquefy_radus\"; did you mean \"internal_manual_liquefy_radius\"?\n"},
      // Face thinning rewrites every value on any node update: no tag is unused.
      {"beauty-thin", R"([{"nodeUpdate": ["Other_Tag", 0.9]}])", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(warningsOf(c.package, c.steps), c.warnings) << c.package << " " << c.steps;
}

}  // namespace
}  // namespace fxkit
