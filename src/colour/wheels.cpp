/*
 * Turns slider events into material floats through tables: a wheel is a list of keys, each with a
 * start value, a prescale and a curve. The start step resolves one parameter id per key and writes
 * the start values; each later event is clamped, matched by key, prescaled, shaped and written
 * under the id at the same index. That pairing by index holds because the ids are gathered in
 * table order. When the entity has no mesh material, events are dropped.
 */
#include "colour/wheels.h"

#include <array>

#include "foundation/event.h"
#include "foundation/math_fn.h"
#include "foundation/member_table.h"

namespace fxkit {

namespace {

// Each curve has two halves because sliders respond differently on either side of zero. Zero
// itself takes the positive half, so that half alone decides what a centred slider sends.
struct ShapingCurve {
  double (*negative)(double);  // v < 0
  double (*positive)(double);  // v >= 0
};
double same(double v) { return v; }
// In the order of Shape.
constexpr std::array<ShapingCurve, 8> kShapingCurves{{
    {same, same},                                                             // identity
    {[](double v) { return -8 * v * v; }, same},                              // shadow
    {same, [](double v) { return 8 * v * v; }},                               // highlight
    {[](double v) { return 0.5 * v; }, same},                                 // lift saturation
    {[](double v) { return 1 - 4 * v; }, [](double v) { return 1 / (1 + 4 * v); }},   // gamma
    {[](double v) { return 1 - 16 * v; }, [](double v) { return 1 / (1 + 4 * v); }},  // gamma saturation
    {[](double v) { return 1 + 0.99 * v; }, [](double v) { return 1 + 15 * v * v; }}, // gain
    {[](double v) { return 1 + 0.99 * v; }, [](double v) { return 1 + 2 * v * v; }},  // gain saturation
}};

using enum Shape;
// The shadow and highlight saturations are halved before shaping, so they reach only ±2.
constexpr std::array kLogWheel{
    WheelKey{"Intensity", 0, 1, Identity},
    WheelKey{"ShadowR", 0, 1, Shadow},
    WheelKey{"ShadowG", 0, 1, Shadow},
    WheelKey{"ShadowB", 0, 1, Shadow},
    WheelKey{"ShadowS", 0, 0.5, Shadow},
    WheelKey{"MidtoneR", 0, 1, Identity},
    WheelKey{"MidtoneG", 0, 1, Identity},
    WheelKey{"MidtoneB", 0, 1, Identity},
    WheelKey{"MidtoneS", 0, 0.5, Identity},
    WheelKey{"HightlightsR", 0, 1, Highlight},
    WheelKey{"HightlightsG", 0, 1, Highlight},
    WheelKey{"HightlightsB", 0, 1, Highlight},
    WheelKey{"HightlightsS", 0, 0.5, Highlight},
    WheelKey{"OffsetR", 0, 1, Identity},
    WheelKey{"OffsetG", 0, 1, Identity},
    WheelKey{"OffsetB", 0, 1, Identity},
    WheelKey{"OffsetS", 0, 1, Identity},
    WheelKey{"RugDown", 0.333, 1, Identity},  // lower boundary between the tonal regions
    WheelKey{"RugUP", 0.555, 1, Identity},    // upper boundary
};

// Here each start value equals what its curve gives for a slider at 0: 1 for the gamma and gain
// curves, 0 for the rest. Changing a curve's value at zero, or a start, without the other makes
// the picture jump when a slider returns to its centre.
constexpr std::array kPrimaryWheel{
    WheelKey{"Intensity", 0, 1, Identity},
    WheelKey{"LiftY", 0, 1, Identity},
    WheelKey{"LiftR", 0, 1, Identity},
    WheelKey{"LiftG", 0, 1, Identity},
    WheelKey{"LiftB", 0, 1, Identity},
    WheelKey{"LiftS", 0, 1, LiftSaturation},
    WheelKey{"GammaY", 1, 1, Gamma},
    WheelKey{"GammaR", 1, 1, Gamma},
    WheelKey{"GammaG", 1, 1, Gamma},
    WheelKey{"GammaB", 1, 1, Gamma},
    WheelKey{"GammaS", 1, 1, GammaSaturation},
    WheelKey{"GainY", 1, 1, Gain},
    WheelKey{"GainR", 1, 1, Gain},
    WheelKey{"GainG", 1, 1, Gain},
    WheelKey{"GainB", 1, 1, Gain},
    WheelKey{"GainS", 1, 1, GainSaturation},
    WheelKey{"OffsetR", 0, 1, Identity},
    WheelKey{"OffsetG", 0, 1, Identity},
    WheelKey{"OffsetB", 0, 1, Identity},
    WheelKey{"OffsetS", 0, 1, Identity},
    WheelKey{"LumaMix", 0, 1, Identity},
};

constexpr std::array kMembers{
    WheelMember{.id = "wheels-log", .keys = kLogWheel},
    WheelMember{.id = "wheels-primary", .keys = kPrimaryWheel},
};

}  // namespace

// Indexes the curve table directly by the enum's value, so a new Shape needs its row at the same
// position. With Gamma, -1 gives 1 - 4 * -1 = 5 and 1 gives 1 / 5 = 0.2.
double shape(Shape s, double v) {
  const ShapingCurve& c = kShapingCurves[static_cast<std::size_t>(s)];
  return v < 0 ? c.negative(v) : c.positive(v);
}

std::span<const WheelMember> wheelMembers() { return kMembers; }

// The declared event keys come from the same table that onEvent searches, so a key added to a
// wheel is both declared and handled.
const ClassInfo& ColourWheels::infoOf(const WheelMember& member) {
  return memberInfo<WheelMember>(kMembers, member, [](const WheelMember& m) {
    return ClassInfo{"SeekModeScript", {}, {}, eventKeysOf(m.keys)};
  });
}

void ColourWheels::start(HostComponent& hc) {
  material_ = meshMaterial(hc.entity());
  if (!material_) return;
  // Emptied first so that running this step again can't leave old ids in front and shift the
  // pairing with the keys.
  ids_.clear();
  for (const WheelKey& k : member_.keys) {
    ids_.push_back(material_->param(k.key));
    material_->setFloat(ids_.back(), k.start);
  }
}

void ColourWheels::onEvent(HostComponent& hc, const Event& e) {
  ensureStarted(hc);
  if (!material_ || !e.isSetIntensity()) return;
  const auto value = e.clampable(1);
  if (!value) return;
  // Clamping comes before the prescale, so a prescale of 0.5 really halves the range: HightlightsS
  // at 3 becomes 1, then 0.5, and is sent as 8 * 0.25 = 2.
  const double v = clamp(*value, -1, 1);
  for (std::size_t i = 0; i < member_.keys.size(); ++i) {
    const WheelKey& k = member_.keys[i];
    // The first matching key takes the event; one that matches no key changes nothing.
    if (!e.keyIs(k.key)) continue;
    material_->setFloat(ids_[i], shape(k.curve, k.prescale * v));
    return;
  }
}

}  // namespace fxkit
