/*
 * Writes host slider values to material parameters as the rows of a constant table direct. A row
 * names the key, the argument holding the value, the entity, the parameter and the mapping.
 * onStart resolves each row's material and parameter id into bound_, and onEvent uses those at the
 * same index, so events before onStart change nothing.
 */
#include "foundation/slider_bridge.h"

#include <array>

#include "foundation/host_component.h"
#include "foundation/math_fn.h"
#include "foundation/member_table.h"
#include "foundation/tone_math.h"

namespace fxkit {

namespace {

// The identity, since v * (1 - 0) + 0 is v; 1.5 passes through unclamped.
double unit(double v) { return remap(v, 0, 1); }
double brightness(double v) { return brightnessCurve(v); }
// Maps -1 to 0, 0 to 50 and 1 to 100, so a slider at rest in the middle gives 50.
double saturation(double v) { return (0.5 * v + 0.5) * 100; }

constexpr std::array kFilterBlend{
    BridgeTarget{false, "Internal_Filter", 2, "SeekModeScript", "uniAlpha", unit}};
constexpr std::array kSplendor{BridgeTarget{false, "brilliance", 2, "Pass0", "ins", unit}};
constexpr std::array kBrightness{BridgeTarget{true, "intensity", 1, "Pass1", "light", brightness}};
constexpr std::array kSaturation{BridgeTarget{true, "intensity", 1, "Sat", "sat", saturation}};

const std::array kMembers{
    BridgeMember{"filter-blend", kFilterBlend},
    BridgeMember{"splendor", kSplendor},
    BridgeMember{"brightness", kBrightness},
    BridgeMember{"saturation", kSaturation},
    // Empty members: their packages drive the parameters with another controller.
    BridgeMember{"darkening-mask", {}},
    BridgeMember{"matting-blend-v1", {}},
    BridgeMember{"matting-blend-v2", {}},
    BridgeMember{"dilate-erode", {}},
    BridgeMember{"area-locked-blur", {}},
    BridgeMember{"clarity", {}},
    BridgeMember{"locked-box-frames", {}},
    BridgeMember{"vignette", {}},
};

}  // namespace

std::span<const BridgeMember> bridgeMembers() { return kMembers; }

const BridgeMember* findBridgeMember(std::string_view id) {
  return findMember<BridgeMember>(kMembers, id);
}

// Keeps a reference to the row, so the row must outlive the controller. bound_ gets one slot per
// target and stays parallel to targets.
ImageBusinessSlider::ImageBusinessSlider(const BridgeMember& member)
    : Controller(hooksOf<ImageBusinessSlider>()), member_(member), bound_(member.targets.size()) {}

const ClassInfo& ImageBusinessSlider::infoOf(const BridgeMember& member) {
  // memberInfo finds the record by the row's address within kMembers, so `member` must be an
  // element of that table; a copy would give a wrong index.
  return memberInfo<BridgeMember>(kMembers, member, [](const BridgeMember& m) {
    ClassInfo info{"ImageBusinessSlider", {}, {}, eventKeysOf(m.targets)};
    info.takesNoKeys = m.targets.empty();  // the empty members
    return info;
  });
}

void ImageBusinessSlider::onStart(HostComponent& hc) {
  for (std::size_t i = 0; i < member_.targets.size(); ++i) {
    const BridgeTarget& t = member_.targets[i];
    Material* m = rendererMaterial(hc.scene().find(t.entity));
    // The pointer is kept from here on, so a renderer given another material later is not
    // followed.
    bound_[i] = {m, m ? m->param(t.param) : 0};
  }
}

void ImageBusinessSlider::onEvent(HostComponent&, const Event& e) {
  // No early exit after a match, so one event can drive several targets that share a key.
  for (std::size_t i = 0; i < member_.targets.size(); ++i) {
    const BridgeTarget& t = member_.targets[i];
    if (t.kindTest && !e.isSetIntensity()) continue;
    if (!e.keyIs(t.key)) continue;
    auto v = e.finite(t.arg);
    if (!v || !bound_[i].material) continue;
    // For the saturation row, a set-intensity event with "intensity" and 0.5 writes "sat" as 75.
    bound_[i].material->setFloat(bound_[i].id, t.map(*v));
  }
}

void addSliderBridgeModules(ModuleRegistry& reg) {
  for (const BridgeMember& m : kMembers) {
    ModuleDef def{"slider_bridge/" + std::string(m.id), {}, {}};
    const ClassInfo& info = ImageBusinessSlider::infoOf(m);
    // The lambda holds the row by reference, which works because kMembers has static storage.
    def.classes.push_back(
        classEntry<ImageBusinessSlider>(info, [&m] { return std::make_unique<ImageBusinessSlider>(m); }));
    reg.add(std::move(def));
  }
}

}  // namespace fxkit
