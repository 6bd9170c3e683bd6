#pragma once
// A package written by the test: one render-chain controller, its utility module, a pass
// entity with its own material per name, and the chain description given as text.
#include <string>
#include <vector>

#include "support/effect_fixture.h"
#include "support/temp_dir.h"

namespace fxkit::test {

inline std::string chainPackageJson(const std::vector<std::string>& passes,
                                    const std::string& controllerModule, bool withUtils) {
  std::string materials, entities;
  for (const std::string& p : passes) {
    materials += std::string(materials.empty() ? "" : ",") + R"({"name": "m_)" + p + R"("})";
    entities += R"(,{"name": ")" + p +
                R"(", "components": [{"type": "meshRenderer", "materials": ["m_)" + p + R"("]}]})";
  }
  return R"({"modules": {"scripts/graphBuild.lua": ")" + controllerModule + "\"" +
         (withUtils ? R"(, "scripts/Utils.lua": "tone/render-chain-utils")" : "") + R"(},
  "materials": [)" +
         materials + R"(],
  "entities": [
    {"name": "Camera", "components": [{"type": "camera"}]},
    {"name": "graphBuild", "components": [{"type": "host", "module": "scripts/graphBuild.lua", "class": "graphBuild",
      "properties": {"inputTexture": {"$texture": "#photo"}}}]})" +
         entities + "]}";
}

struct ChainEffect {
  TempDir dir;
  std::unique_ptr<Effect> effect;

  // `chain`: the text of scripts/renderChain.json, or nothing for a package without one.
  ChainEffect(const std::vector<std::string>& passes, const std::string* chain,
              LoadOptions opts = {}, const std::string& controllerModule = "tone/render-chain",
              bool withUtils = true) {
    dir.write("package.json", chainPackageJson(passes, controllerModule, withUtils));
    if (chain) dir.write("scripts/renderChain.json", *chain);
    effect = std::make_unique<Effect>(dir.path(), opts);
  }
  Scene& scene() { return effect->scene(); }
  Material& pass(const std::string& name) { return effect->material("m_" + name); }
  std::vector<std::string> logs(const std::string& tag) const {
    std::vector<std::string> out;
    for (const LogRecord& r : effect->log.records)
      if (r.tag == tag) out.push_back(r.message);
    return out;
  }
  std::vector<LogRecord> errors() const {
    std::vector<LogRecord> out;
    for (const LogRecord& r : effect->log.records)
      if (r.level == LogLevel::Error) out.push_back(r);
    return out;
  }
};

}  // namespace fxkit::test
