// Package-level wiring: relative module inclusion, event subscription, camera callbacks and
// registration records, with a registry of test modules.
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/host_component.h"
#include "host/describe.h"
#include "host/package.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// Must differ from SetIntensity and NodeUpdate, which arrive without a subscription; otherwise the
// subscription test could not tell the two situations apart.
constexpr int kOtherKind = 77;

// Test controller that does its wiring in onStart and records what reaches it, so the tests can
// read the results from its public fields after the load.
class Probe : public Controller {
 public:
  Probe() : Controller(hooksOf<Probe>()) {}
  std::string included;
  // Starts false, so a true value shows both that onStart ran and that the inclusion gave null.
  bool missingIncludeIsNull = false;
  std::vector<int> kinds;
  std::vector<int> cameraCalls;

  void onStart(HostComponent& hc) override {
    // The path is relative to the including module: from scripts/Probe, "../data/extraData.lua"
    // leads to data/extraData. The package lists that key without the extension, the reverse of
    // scripts/Probe.lua, so both spellings are covered. The type asked for must be the std::string
    // that the test/data loader stores.
    if (const auto* s = hc.include<std::string>("../data/extraData.lua")) included = *s;
    missingIncludeIsNull = hc.include("nothing") == nullptr;
    // The subscription is taken from a stored property, so one package text can serve both the
    // subscribed and the unsubscribed run.
    if (hc.properties().get("subscribe").asBool() == true) hc.subscribe(kOtherKind);
    if (Entity* cam = hc.scene().find("Cam"))
      hc.registerCameraCallback("beforeRender", cam->get<Camera>());
  }
  void onEvent(HostComponent&, const Event& e) override { kinds.push_back(e.kind); }
  // The registered method name comes back as an argument, so one handler could serve several
  // registrations; only the name registered in onStart is recorded.
  void onCameraCallback(std::string_view method, HostComponent&, Camera&, int kind) override {
    if (method == "beforeRender") cameraCalls.push_back(kind);
  }
  static const ClassInfo& classInfo() {
    static const ClassInfo info{"Probe", {}, {}};
    return info;
  }
};

ModuleRegistry testModules() {
  ModuleRegistry reg;
  reg.add(classModule<Probe>("test/probe"));
  // The module's object is the text of a file in the package. A missing file gives an empty
  // std::any instead of a string.
  ModuleDef data{"test/data", {}, [](const AssetRoot& root, const std::string&) -> std::any {
                   auto text = root.readText("data/values.txt");
                   return text ? std::any(*text) : std::any();
                 }};
  reg.add(std::move(data));
  return reg;
}

// SUB is a placeholder, so this is not valid JSON until Loaded puts true or false in its place.
const char* kPackage = R"({
  "modules": {"scripts/Probe.lua": "test/probe", "data/extraData": "test/data"},
  "entities": [
    {"name": "Cam", "components": [{"type": "camera"}]},
    {"name": "P", "components": [{"type": "host", "module": "scripts/Probe", "class": "Probe",
                                  "properties": {"subscribe": SUB}}]}
  ],
  "registrations": [{"__typename": "Probe", "__supername": "ScriptComponent", "__scriptname": "",
                     "__scriptpath": ""}]
})";

struct Loaded {
  // Declared before fx, so it is destroyed after it and the folder outlasts the instance loaded
  // from it.
  test::TempDir dir;
  std::unique_ptr<EffectInstance> fx;
  // Not owned here; it is usable only while fx lives.
  Probe* probe = nullptr;
  explicit Loaded(bool subscribe) {
    std::string text = kPackage;
    // The search is case-sensitive, so it skips the lower-case property name "subscribe" and finds
    // the placeholder.
    text.replace(text.find("SUB"), 3, subscribe ? "true" : "false");
    dir.write("package.json", text);
    dir.write("data/values.txt", "companion");
    // Static, so the registry is built once and outlives each instance loaded with it.
    static const ModuleRegistry reg = testModules();
    fx = loadPackage(dir.path(), reg, {});
    // Must come before the tests read the probe, since onStart fills its fields and makes its
    // subscription.
    fx->start();
    // Gives null if the controller on P is not a Probe, which the first test asserts against.
    probe = dynamic_cast<Probe*>(controllerOf(fx->scene().find("P")));
  }
};

TEST(PackageModules, RelativeInclusionYieldsTheModulesObject) {
  Loaded l(false);
  ASSERT_NE(l.probe, nullptr);
  EXPECT_EQ(l.probe->included, "companion");
  EXPECT_TRUE(l.probe->missingIncludeIsNull);
  ASSERT_EQ(l.fx->registrations.size(), 1u);
  EXPECT_EQ(l.fx->registrations[0], (TypeRecord{"Probe", "ScriptComponent", "", ""}));
}

TEST(PackageModules, OtherEventKindsArriveOnlyWhenSubscribed) {
  for (bool subscribe : {false, true}) {
    Loaded l(subscribe);
    l.fx->sendEvent({event_kind::SetIntensity, {Value("k"), Value(1.0)}});
    l.fx->sendEvent({event_kind::NodeUpdate, {Value("k"), Value(), Value(1.0)}});
    l.fx->sendEvent({kOtherKind, {}});
    // The vectors are compared whole, so order counts and an extra or repeated delivery fails too.
    std::vector<int> want{event_kind::SetIntensity, event_kind::NodeUpdate};
    if (subscribe) want.push_back(kOtherKind);
    EXPECT_EQ(l.probe->kinds, want);
  }
}

TEST(PackageModules, CameraCallbacksRunEveryFrame) {
  Loaded l(false);
  l.fx->frame(0.1);
  l.fx->frame(0.1);
  // Two frames give two calls, each with kind 0; a callback that ran once, or twice in a frame,
  // would change the length.
  EXPECT_EQ(l.probe->cameraCalls, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace fxkit

namespace fxkit {
namespace {

// A class with both declaration forms and an event key table, as the authoring tool lists them.
class Declared : public Controller {
 public:
  Declared() : Controller(hooksOf<Declared>()) {}
  static const ClassInfo& classInfo() {
    // The optional parts left empty here must also be absent from the description: blurTex prints
    // only its type and name, while shadow prints its range, slider, drag and display text. Of the
    // three INTENSITY numbers the last is the maximum, 1.0.
    static const ClassInfo info{
        "GaussianBlurLayerScript",
        {{"INTENSITY", 0.0, 0.0, 1.0}},
        FormBClass{kScriptComponentType,
                   {{"blurTex", "Texture", true, {}, false, {}, {}, {}},
                    {"shadow", "number", false, std::pair{-1.0, 1.0}, true, 1, "shadow", {}},
                    {"direction", "string", false, {}, false, {}, {}, {"x", "y", "xy"}}},
                   {{"reRender", "ReRender"}}},
        {"intensity", "Internal_Blur"}};
    return info;
  }
};

TEST(Describe, ListsBothDeclarationFormsAndRegistrations) {
  test::TempDir dir;
  dir.write("package.json", R"({
    "modules": {"scripts/Blur.lua": "test/declared"},
    "entities": [{"name": "Blur", "components": [
      {"type": "host", "module": "scripts/Blur", "class": "GaussianBlurLayerScript",
       "properties": {"INTENSITY": 0.5}}]}],
    "registrations": [{"__typename": "GaussianBlurLayerScript", "__supername": "ScriptComponent",
                       "__scriptname": "", "__scriptpath": ""}]
  })");
  ModuleRegistry reg;
  reg.add(classModule<Declared>("test/declared"));
  std::ostringstream out;
  describePackage(dir.path(), out, false, &reg);
  const std::string text = out.str();
  // Each text is searched for on its own, so the order between them is not checked. The two event
  // keys are joined in one text, which does fix their order and that they are adjacent. Object
  // keys print in sorted order, capitals first.
  for (const char* want :
       {"controller GaussianBlurLayerScript on entity \"Blur\" (module scripts/Blur = "
        "test/declared)",
        "float INTENSITY = 0.0 {\"max\":1.0,\"min\":0.0,\"widget\":\"slider\"}",
        "class GaussianBlurLayerScript : ScriptComponent",
        "field {\"Type\":\"Texture\",\"name\":\"blurTex\",\"type\":\"Texture\"}",
        "field "
        "{\"Display\":\"shadow\",\"Drag\":1,\"Range\":[-1.0,1.0],\"Slider\":true,\"name\":"
        "\"shadow\",\"type\":\"number\"}",
        "field {\"Option\":[\"x\",\"y\",\"xy\"],\"name\":\"direction\",\"type\":\"string\"}",
        "button {\"Button\":\"ReRender\",\"method\":\"reRender\"}", "stored INTENSITY = 0.5",
        "event key intensity\n    event key Internal_Blur\n",
        "registration "
        "{\"__scriptname\":\"\",\"__scriptpath\":\"\",\"__supername\":\"ScriptComponent\","
        "\"__typename\":\"GaussianBlurLayerScript\"}"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

// Records that stray from the generated form are accepted, as stored packages may carry them,
// with one warning each, naming the file and the place.
TEST(Describe, RegistrationsThatStrayAreAcceptedWithAWarning) {
  test::TempDir dir;
  // Record 0 has the generated form. Record 1 strays in its type name and script name, record 2 in
  // its super name and script path, so four warnings are due.
  auto file = dir.write("package.json", R"({
    "modules": {"scripts/Blur.lua": "test/declared"},
    "entities": [],
    "registrations": [
      {"__typename": "GaussianBlurLayerScript", "__supername": "ScriptComponent", "__scriptname": "", "__scriptpath": ""},
      {"__typename": "Blurr", "__supername": "ScriptComponent", "__scriptname": "blur", "__scriptpath": ""},
      {"__typename": "GaussianBlurLayerScript", "__supername": "Component", "__scriptname": "", "__scriptpath": "x/y"}]
  })");
  ModuleRegistry reg;
  reg.add(classModule<Declared>("test/declared"));
  auto fx = loadPackage(dir.path(), reg, {});
  const std::string at = file.string() + ": at registrations[";
  // Comparing the whole list also fixes the order, by record and then by field, and shows that
  // record 0 gives no warning.
  EXPECT_EQ(fx->warnings,
            (std::vector<std::string>{
                at + "1].__typename: \"Blurr\" names no class of the package's modules (accepted)",
                at + "1].__scriptname: \"blur\" where an empty text was expected (accepted)",
                at + "2].__supername: \"Component\" differs from \"ScriptComponent\" of "
                     "registrations[0] (accepted)",
                at + "2].__scriptpath: \"x/y\" where an empty text was expected (accepted)"}));
  // A warning does not drop its record.
  ASSERT_EQ(fx->registrations.size(), 3u);

  std::ostringstream text, json;
  describePackage(dir.path(), text, false, &reg);
  describePackage(dir.path(), json, true, &reg);
  for (const std::string& w : fx->warnings) {
    EXPECT_NE(text.str().find("  warning " + w + "\n"), std::string::npos) << text.str();
    // The warnings contain quotation marks, which JSON output escapes, so the search needs the
    // dumped form; the plain text would not be found.
    EXPECT_NE(json.str().find(Json(w).dump()), std::string::npos) << json.str();
  }
}

}  // namespace
}  // namespace fxkit

namespace fxkit {
namespace {

TEST(Describe, CoversTheCanvasSectionWithItsStrokeController) {
  const auto pkg = std::filesystem::path(FXKIT_SOURCE_DIR) / "packages/cutout-brush";
  std::ostringstream text, json;
  // No registry is passed here, unlike in the tests above, because this sample package is
  // described with the default one.
  describePackage(pkg, text, false);
  EXPECT_NE(text.str().find("  canvas on entity \"Canvas\" (layer cutoutMask, 720 x 1280)\n"
                            "    stroke controller stroke_lua (module scripts/stroke)\n"),
            std::string::npos)
      << text.str();
  describePackage(pkg, json, true);
  // Parsing the complete output also shows that it is a single valid JSON document.
  const Json d = Json::parse(json.str());
  EXPECT_EQ(d["canvas"]["stroke"]["class"], "stroke_lua");
  EXPECT_EQ(d["canvas"]["layer"]["width"], 720);
}

}  // namespace
}  // namespace fxkit
