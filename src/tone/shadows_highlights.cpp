#include "tone/shadows_highlights.h"

#include <array>
#include <cmath>
#include <string>

#include "foundation/host_component.h"
#include "foundation/tone_math.h"

namespace fxkit {

namespace {

constexpr const char* kBridgePass = "cameraAdjust";
constexpr const char* kCurvesPass = "HighlightShadow";
constexpr double kSliderScale = 100;

constexpr std::array kBridgeMembers{
    ShadowBridgeMember{"shadows-v1", "intensity", "", false},
    ShadowBridgeMember{"shadows-highlights-v2", "shadow_intensity", "highlight_intensity", true},
};

}  // namespace

std::span<const ShadowBridgeMember> shadowBridgeMembers() {
  return kBridgeMembers;
}

ShadowFactors shadowFactors(double shadow) {
  const double x = std::pow(std::abs(shadow * 0.01), 8);
  if (shadow >= 0) return {0.3 * x, 0, -0.12 * x};
  return {0.5 * x, 0.06 * x, 0.1 * x};
}

ShadowBridge::ShadowBridge(const ShadowBridgeMember& member)
    : Controller(Hook::Start | Hook::Update | Hook::Event), member_(member) {}

const ClassInfo& ShadowBridge::classInfo() {
  static const ClassInfo info{"ImageBusinessSlider", {}, {}};
  return info;
}

void ShadowBridge::bindFields(FieldBinder& b) {
  b("shadow", shadow);
  if (!member_.highlightKey.empty()) b("highlight", highlight);
}

void ShadowBridge::onStart(HostComponent& hc) {
  material_ = rendererMaterial(hc.scene().find(kBridgePass));
  if (material_) {
    shadowId_ = material_->param("shadow");
    highlightId_ = material_->param("highlight");
    lfId_ = material_->param("lf");
    sf1Id_ = material_->param("sf1");
    sf2Id_ = material_->param("sf2");
  }
  if (!member_.resets) return;
  shadow = 0;
  highlight = 0;
  write(shadowId_, 0);
  write(highlightId_, 0);
}

void ShadowBridge::onEvent(HostComponent&, const Event& e) {
  if (member_.resets && isResetCommand(e)) {
    shadow = 0;
    highlight = 0;
    for (ParamId id : {highlightId_, shadowId_, lfId_, sf1Id_, sf2Id_}) write(id, 0);
    return;
  }
  if (!e.isSetIntensity()) return;
  const auto v = e.finite(1);
  if (!v) return;
  if (e.keyIs(member_.shadowKey)) {
    shadow = *v * kSliderScale;
    write(shadowId_, shadow);
  } else if (e.keyIs(member_.highlightKey)) {
    highlight = *v * kSliderScale;
    write(highlightId_, highlight);
  }
}

void ShadowBridge::onUpdate(HostComponent&, double) {
  const ShadowFactors f = shadowFactors(shadow);
  write(lfId_, f.lf);
  write(sf1Id_, f.sf1);
  write(sf2Id_, f.sf2);
}

const ClassInfo& ShadowHighlightCurves::classInfo() {
  static const ClassInfo info = [] {
    FormBClass b;
    for (const char* name : {"shadow", "highlight"})
      b.fields.push_back({name, "number", false, std::pair{-1.0, 1.0}, true, {}, name, {}});
    return ClassInfo{"ScriptComp", {}, std::move(b)};
  }();
  return info;
}

void ShadowHighlightCurves::bindFields(FieldBinder& b) {
  b("shadow", shadow);
  b("highlight", highlight);
}

void ShadowHighlightCurves::onStart(HostComponent& hc) {
  // Stored editor values are not the photo's: every effect starts neutral.
  shadow = 0;
  highlight = 0;
  material_ = meshMaterial(hc.scene().find(kCurvesPass));
  if (!material_) return;
  saId_ = material_->param("SA");
  haId_ = material_->param("HA");
}

void ShadowHighlightCurves::onEvent(HostComponent&, const Event& e) {
  if (isResetCommand(e)) {
    shadow = 0;
    highlight = 0;
    return;
  }
  if (!e.isSetIntensity()) return;
  const auto v = e.finite(1);
  if (!v) return;
  if (e.keyIs("shadow_intensity"))
    shadow = *v;
  else if (e.keyIs("highlight_intensity"))
    highlight = *v;
}

void ShadowHighlightCurves::onUpdate(HostComponent&, double) {
  if (!material_) return;
  material_->setFloat(saId_, shadowExponent(shadow));
  material_->setFloat(haId_, highlightExponent(highlight));
}

void addShadowsHighlightsModules(ModuleRegistry& reg) {
  for (const ShadowBridgeMember& m : kBridgeMembers) {
    ModuleDef def{"tone/" + std::string(m.id), {}, {}};
    def.classes.push_back({"ImageBusinessSlider",
                           [&m] { return std::make_unique<ShadowBridge>(m); },
                           &ShadowBridge::classInfo()});
    reg.add(std::move(def));
  }
  reg.add(classModule<ShadowHighlightCurves>("tone/shadows-highlights-v3", "ScriptComp"));
}

}  // namespace fxkit
