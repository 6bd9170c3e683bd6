#pragma once
// A package written by the test: one render-chain controller, its utility module, a pass
// entity with its own material per name, and the chain description given as text.
#include <functional>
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
    {"name": "Camera", "components": [{"type": "camera", "target": "rt/outputTex.rt"}]},
    {"name": "graphBuild", "components": [{"type": "host", "module": "scripts/graphBuild.lua", "class": "graphBuild",
      "properties": {"inputTexture": {"$texture": "#photo"}}}]})" +
         entities + "]}";
}

// Loads the package, publishes the photo as "#photo" and starts it, capturing trace and log.
struct ChainEffect {
  TempDir dir;
  std::unique_ptr<EffectInstance> fx;
  CapturingTrace trace;
  CapturingSink log;
  TexturePtr photo;
  std::vector<std::string> heard;  // the faults the host would tell the user

  // `chain`: the text of scripts/renderChain.json, or nothing for a package without one.
  ChainEffect(const std::vector<std::string>& passes, const std::string* chain,
              LoadOptions opts = {}, const std::string& controllerModule = "tone/render-chain",
              bool withUtils = true, const std::function<void(const TempDir&)>& addFiles = {}) {
    dir.write("package.json", chainPackageJson(passes, controllerModule, withUtils));
    if (chain) dir.write("scripts/renderChain.json", *chain);
    if (addFiles) {
      std::filesystem::create_directories(dir.path() / "textures");
      addFiles(dir);
    }
    fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions(), opts);
    photo = scene().render().textures().create({.name = "photo", .width = 8, .height = 8});
    scene().publishTexture("#photo", photo);
    scene().trace().setSink(&trace);
    scene().logger().addSink(&log);
    scene().setFaultListener([this](const std::string& m) { heard.push_back(m); });
    fx->start();
  }
  ~ChainEffect() {
    fx->destroy();
    scene().trace().setSink(nullptr);
    scene().logger().removeSink(&log);
  }
  Scene& scene() { return fx->scene(); }
  Material& pass(const std::string& name) { return *scene().render().findMaterial("m_" + name); }
  std::vector<std::string> logs(const std::string& tag) const {
    std::vector<std::string> out;
    for (const LogRecord& r : log.records)
      if (r.tag == tag) out.push_back(r.message);
    return out;
  }
  std::vector<LogRecord> errors() const { return atLevel(LogLevel::Error); }
  std::vector<LogRecord> atLevel(LogLevel level) const {
    std::vector<LogRecord> out;
    for (const LogRecord& r : log.records)
      if (r.level == level) out.push_back(r);
    return out;
  }
  // The trace records of one op, each as "field=value ..." of its fields after the op.
  std::vector<std::string> ops(const std::string& op) const {
    std::vector<std::string> out;
    for (const TraceRecord& r : trace.records) {
      if (r.op != op) continue;
      std::string line;
      for (const auto& [k, v] : r.fields) {
        line += (line.empty() ? "" : " ") + k + "=";
        if (const std::string* t = v.asText())
          line += *t;
        else if (auto n = v.asNumber())
          line += std::to_string(static_cast<long long>(*n));
        else if (auto b = v.asBool())
          line += *b ? "true" : "false";
        else
          line += "null";
      }
      out.push_back(line);
    }
    return out;
  }
};

}  // namespace fxkit::test
