/*
 * Connects a package's "legacy" section to a running effect. loadLegacy puts a LegacyRuntime into
 * the scene as a service, declares the features on it, then wraps the controller in a LegacyHost,
 * which it stores as an extension and hooks into the timer stage of the frame. describeLegacy
 * later finds that extension and turns it into Json, which printLegacy reads by the same keys. The
 * runtime has to be in the scene before anything calls LegacyHost::runtime, which dereferences the
 * service without a check.
 */
#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/class_description.h"
#include "host/legacy_host.h"

namespace fxkit {

namespace {

struct ManagerFormName {
  std::string_view name;
  LegacyRuntime::ManagerForm form;
};
// Read in both directions: managerForm goes from name to form, describeLegacy from form to name. A
// form without a row here would be described with an empty name, and the message in managerForm
// lists the names by hand.
constexpr std::array kManagerForms{
    ManagerFormName{"full", LegacyRuntime::ManagerForm::Full},
    ManagerFormName{"basic", LegacyRuntime::ManagerForm::Basic},
    ManagerFormName{"none", LegacyRuntime::ManagerForm::None},
};

LegacyRuntime::ManagerForm managerForm(const JsonAt& at) {
  const std::string name = at.text();
  for (const auto& f : kManagerForms)
    if (f.name == name) return f.form;
  at.fail("\"full\", \"basic\" or \"none\"");
}

// "\"a\", \"b\" or \"c\"".
std::string choiceText(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The word goes before the last name alone, so two names are joined by " or " without a comma,
    // and a single name gets no separator.
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out.append("\"").append(names[i]).append("\"");
  }
  return out;
}

// Declares one entry of "features". Errors are reported at the key that caused them, and the kind
// is resolved first because declare needs it.
void declareFeature(const JsonAt& at, LegacyRuntime& rt) {
  at.onlyKeys({"path", "kind", "requirement"});
  JsonAt pathAt = at["path"];
  std::string path = pathAt.text();
  if (path.empty()) pathAt.fail("a feature path that is not empty");
  JsonAt kindAt = at["kind"];
  auto kind = featureKindNamed(kindAt.text());
  if (!kind) {
    std::vector<std::string_view> names;
    for (const FeatureKindName& k : kFeatureKinds) names.push_back(k.name);
    kindAt.fail("a feature kind: " + choiceText(names));
  }
  std::string requirement = at.opt("requirement") ? at["requirement"].text() : "";
  // path has been moved from by the time a refusal is known, so the failure goes through pathAt. A
  // refusal is reported as a duplicate path.
  if (!rt.declare(*kind, std::move(path), std::move(requirement)))
    pathAt.fail("a path no other feature has");
}

}  // namespace

// Keeps a reference to the scene, which must be alive whenever an event or a timer is delivered.
LegacyHost::LegacyHost(Scene& scene, std::string moduleId,
                       std::unique_ptr<LegacyController> controller)
    : scene_(scene),
      moduleId_(std::move(moduleId)),
      controller_(std::move(controller)),
      ctx_(scene) {}

HandlerResult LegacyHost::deliver(Handler h, const ValueList& args) {
  ActorScope actor(scene_.trace(), moduleId_);
  // The qualification is needed: inside the class, plain deliver would find this member and hide
  // the free function. The same holds for fireTimers below.
  return fxkit::deliver(*controller_, ctx_, h, args);
}

void LegacyHost::fireTimers(double dtSeconds) {
  ActorScope actor(scene_.trace(), moduleId_);
  fxkit::fireTimers(*controller_, ctx_, dtSeconds);
}

namespace {

Json describeLegacy(const EffectContext& fx) {
  LegacyHost* host = fx.extension<LegacyHost>();
  // A package without a legacy section has no such extension; the null returned makes describeJson
  // leave the section out.
  if (!host) return nullptr;
  Json handlers = Json::array();
  for (Handler h : allHandlers())
    if (host->controller().defines(h)) handlers.push_back(handlerName(h));
  Json features = Json::array();
  for (const Feature* f : host->runtime().features())
    features.push_back({{"path", f->path()},
                        {"kind", featureKindName(f->kind())},
                        {"requirement", f->algorithmRequirement()}});
  std::string_view manager;
  for (const auto& m : kManagerForms)
    if (m.form == host->runtime().managerForm()) manager = m.name;
  return {{"moduleId", host->moduleId()},
          {"handlers", handlers},
          {"features", features},
          {"effectManager", manager}};
}

void printLegacy(const Json& legacy, std::ostream& out) {
  out << "  legacy controller (module id " << shownText(legacy["moduleId"])
      << ", effect manager " << shownText(legacy["effectManager"]) << ")\n";
  for (const auto& h : legacy["handlers"]) out << "    handler " << shownText(h) << "\n";
  for (const auto& f : legacy["features"])
    out << "    feature \"" << shownText(f["path"]) << "\" " << shownText(f["kind"])
        << (f["requirement"].get<std::string>().empty() ? ""
                                                        : " requires " + shownText(f["requirement"]))
        << "\n";
}

// Reads the section and sets up all that the legacy controller needs. The steps depend on each
// other: features need the runtime, and the timer stage needs the finished host.
void loadLegacy(const JsonAt& at, EffectContext& fx) {
  at.onlyKeys({"module", "features", "effectManager"});
  JsonAt modAt = at["module"];
  const ModuleDef* def = &fx.moduleNamed(modAt);
  // Tests that the module has a factory at all; whether the factory delivers a controller is
  // tested separately after calling it.
  if (!def->legacy)
    modAt.fail("a module holding a legacy controller (\"" + def->id + "\" is not one)");
  // A section without "effectManager" gets the full form.
  auto form =
      at.opt("effectManager") ? managerForm(at["effectManager"]) : LegacyRuntime::ManagerForm::Full;
  auto& rt = fx.scene().addService(std::make_unique<LegacyRuntime>(fx.scene(), form));
  if (auto features = at.opt("features"))
    for (std::size_t i = 0, n = features->arraySize(); i < n; ++i)
      declareFeature(features->at(i), rt);
  auto controller = def->legacy();
  if (!controller) modAt.fail("a module that makes its legacy controller");
  auto& host =
      fx.setExtension(std::make_shared<LegacyHost>(fx.scene(), def->id, std::move(controller)));
  // The stage holds a plain pointer, so this LegacyHost must remain the instance's extension for
  // as long as frames run.
  fx.addFrameStage(EffectContext::FramePhase::Timers,
                   [h = &host](double dt) { h->fireTimers(dt); });
}

}  // namespace

void addLegacyPackageSection(Catalog& catalog) {
  // The order is load, describe, print.
  catalog.addSection("legacy", {loadLegacy, describeLegacy, printLegacy});
}

}  // namespace fxkit
