/*
 * Writes a small package to a temporary directory, loads it and records what the effect does, so
 * tests can compare names and command texts instead of pixels. A test fills a TransitionSetup,
 * usually with text that description() builds from PassText values, and passes it to
 * TransitionEffect, which writes, loads and starts in its constructor. The test then runs frames
 * through fx and asks the helpers, which search the trace and log or look into the live scene. No
 * helper clears the records, so counts and write lists include what happened at start.
 */
#pragma once
// A transition package written by the test: the camera, the controller and its utility
// module, a description given as text and shader files that compile.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/effect_fixture.h"
#include "support/temp_dir.h"
#include "transition/linear_transition.h"

namespace fxkit::test {

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a field breaks them.
struct TransitionSetup {
  std::string description;  // generalEffect.json; empty: none
  bool camera = true;
  bool authoring = false;
  bool inputs = true;  // the two transition inputs are published before start
  std::map<std::string, std::string> files = {};  // more files of the package
  DriverKind driver = DriverKind::Null;
};

// Declares v_uv exactly as quad.vert does, which linking requires. It has no uniforms, so tests
// check values on the material, not in the drawn result.
inline const char* const kPlainFragment =
    "#version 100\nprecision highp float;\nvarying vec2 v_uv;\nvoid main() { gl_FragColor = vec4(v_uv, 0.0, 1.0); }\n";

struct TransitionEffect {
  TempDir dir;
  std::unique_ptr<EffectInstance> fx;
  CapturingTrace trace;
  CapturingSink log;
  TexturePtr in0, in1;

  explicit TransitionEffect(const TransitionSetup& s) {
    // The comma belongs to the optional camera entry, so the array stays valid JSON without it.
    dir.write("package.json", std::string(R"({"modules": {"scripts/SadGE.lua": "transition/linear",
      "scripts/Utils.lua": "transition/utils"}, "entities": [)") +
                                  (s.camera ? R"({"name": "Camera_entity", "components": [{"type": "camera"}]},)" : "") +
                                  R"({"name": "SadGE", "components": [{"type": "host", "module": "scripts/SadGE.lua", "class": "SadGE"}]}]})");
    if (!s.description.empty()) dir.write("generalEffect.json", s.description);
    dir.write("xshader/quad.vert",
              "#version 100\nattribute vec3 attPosition;\nattribute vec2 attUV;\nvarying vec2 v_uv;\n"
              "void main() { v_uv = attUV; gl_Position = vec4(attPosition, 1.0); }\n");
    for (const char* f : {"a.frag", "b.frag", "c.frag"}) dir.write(std::string("xshader/") + f, kPlainFragment);
    for (const auto& [path, text] : s.files) dir.write(path, text);
    LoadOptions opts;
    // Width and height differ so that swapping them shows up; expected sizes in the tests derive
    // from these two numbers.
    opts.inputWidth = 64;
    opts.inputHeight = 32;
    opts.authoring = s.authoring;
    opts.driver = s.driver;
    fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions(), opts);
    // The sinks need the loaded scene but must be in place before start, whose uniform writes and
    // errors the tests count.
    scene().trace().setSink(&trace);
    scene().logger().addSink(&log);
    if (s.inputs) publishInputs();
    fx->start();
  }
  // trace and log are declared after fx and so die before it. They are detached here so the scene
  // keeps no pointer to them, but only after destroy(), so its records are still captured.
  ~TransitionEffect() {
    fx->destroy();
    scene().trace().setSink(nullptr);
    scene().logger().removeSink(&log);
  }
  void publishInputs() {
    in0 = scene().render().textures().create({.name = "from", .width = 4, .height = 4});
    in1 = scene().render().textures().create({.name = "to", .width = 4, .height = 4});
    scene().publishTexture(kTransitionInput0, in0);
    scene().publishTexture(kTransitionInput1, in1);
  }
  Scene& scene() { return fx->scene(); }
  Material* material(const std::string& name) { return scene().render().findMaterial(name); }
  // Gives "" both for an unknown material and for an unbound parameter. The explicit this-> is
  // needed because the parameter hides the method of the same name.
  std::string boundTexture(const std::string& material, const std::string& param) {
    Material* m = this->material(material);
    TexturePtr t = m ? m->getTexture(param) : nullptr;
    return t ? t->name() : "";
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const LogRecord& r : log.records)
      if (r.style == LogRecord::Style::Component && r.level == LogLevel::Error) out.push_back(r.message);
    return out;
  }
  // The commands of the last submission, as "setRenderTarget tmp2", "clear", "drawMesh crossfade".
  std::vector<std::string> lastCommands() const {
    std::vector<std::string> out;
    for (auto it = trace.records.rbegin(); it != trace.records.rend(); ++it) {
      if (it->op != "commandBuffer") continue;
      for (const Value& c : *it->find("commands")->asList()) {
        const ValueMap& m = *c.asMap();
        std::string line = *m.at("cmd").asText();
        if (auto t = m.find("texture"); t != m.end()) line += " " + *t->second.asText();
        if (auto t = m.find("material"); t != m.end()) line += " " + *t->second.asText();
        out.push_back(line);
      }
      // Stops at the newest submission; without this, the commands of older frames would be
      // appended.
      break;
    }
    return out;
  }
  int submissions() const {
    int n = 0;
    for (const TraceRecord& r : trace.records) n += r.op == "commandBuffer";
    return n;
  }
  // Repeated writes of an equal value each count. A value that is not a number appears as -1.
  std::vector<double> floatWrites(const std::string& material, const std::string& param) const {
    std::vector<double> out;
    for (const TraceRecord& r : trace.records)
      if (r.op == "material" && *r.find("material")->asText() == material &&
          *r.find("param")->asText() == param)
        out.push_back(r.find("value")->asNumber().value_or(-1));
    return out;
  }
};

// A description of passes named p1, p2, ... drawing a.frag, b.frag, c.frag in turn, each with
// the given fragment uniforms, "inputEffect" and optional viewport (JSON texts).
struct PassText {
  std::string fUniforms = "[]";
  std::string inputEffect = "[]";
  std::string viewport = "";
};
// The texts are pasted in unchanged, so they must be valid JSON. Shaders repeat after three
// passes: p1 gets a.frag, p3 c.frag and p4 a.frag again.
inline std::string description(const std::vector<PassText>& passes) {
  std::string out = R"({"effect": [)";
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const PassText& p = passes[i];
    out += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i + 1) +
           R"(", "vertexShader": "quad.vert", "fragmentShader": ")" + std::string(1, char('a' + i % 3)) +
           R"(.frag", "vUniforms": [], "fUniforms": )" + p.fUniforms + R"(, "inputEffect": )" + p.inputEffect +
           (p.viewport.empty() ? "" : R"(, "viewport": )" + p.viewport) + "}";
  }
  return out + "]}";
}

}  // namespace fxkit::test
