/*
 * Feeds slider events into materials along two different paths. The brightness controller writes
 * the value to its sprite material inside the event itself, while the levels controller only
 * stores its two values and derives slope and bias from them on each update. Both fetch their
 * material in onStart and write nothing while they have none.
 */
#include "tone/brightness_black_white.h"

#include <array>

#include "foundation/event.h"
#include "foundation/number_text.h"
#include "foundation/tone_math.h"

namespace fxkit {

namespace {
constexpr std::string_view kIntensityKey = "intensity";
// The levels' sliders; the reset command zeroes both.
struct LevelKey {
  std::string_view key;
  double BlackWhiteLevels::*field;
};
// The declared event keys and the dispatch in onEvent both read this table, so a slider added here
// is announced and handled together.
constexpr std::array kLevelKeys{
    LevelKey{"white_intensity", &BlackWhiteLevels::white},
    LevelKey{"black_intensity", &BlackWhiteLevels::black},
};
constexpr std::string_view kScriptName = "scriptComp";
}  // namespace

const ClassInfo& BrightnessV1::classInfo() {
  static const ClassInfo info{"Transform", {}, {}, {std::string(kIntensityKey)}};
  return info;
}

void BrightnessV1::onStart(HostComponent& hc) {
  material_ = spriteMaterial(hc.entity());
}

void BrightnessV1::onEvent(HostComponent&, const Event& e) {
  if (!material_) return;
  if (auto v = setIntensityValue(e, kIntensityKey)) material_->setFloat("intensity", *v);
}

std::span<const FieldRow<BlackWhiteLevels>> BlackWhiteLevels::fieldRows() {
  static const FieldRow<BlackWhiteLevels> rows[] = {
      {.name = "white", .member = &BlackWhiteLevels::white, .editor = FormBField{.type = "number"}},
      {.name = "black", .member = &BlackWhiteLevels::black, .editor = FormBField{.type = "number"}},
      {.name = "name", .member = &BlackWhiteLevels::name},
  };
  return rows;
}

const ClassInfo& BlackWhiteLevels::classInfo() {
  static const ClassInfo info{
      .name = "Lscript",
      .formB = FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
      .eventKeys = eventKeysOf(kLevelKeys, {kResetKey}),
      .keyKind = event_kind::SetIntensity};
  return info;
}

void BlackWhiteLevels::bindFields(FieldBinder& b) {
  bindFieldRows(b, *this, fieldRows());
}

void BlackWhiteLevels::constructor(const ValueList&) {
  name = kScriptName;
}

void BlackWhiteLevels::onStart(HostComponent& hc) {
  // Values put into the fields before this hook do not survive it.
  white = 0;
  black = 0;
  material_ = meshMaterial(hc.entity());
  if (!material_) return;
  slope_ = material_->param("Slope");
  bias_ = material_->param("Bias");
}

void BlackWhiteLevels::onEvent(HostComponent&, const Event& e) {
  if (!e.isSetIntensity()) return;
  // Reset touches only the fields; the next onUpdate sends the line for 0 and 0 to the material.
  if (isResetCommand(e)) {
    white = black = 0;
    return;
  }
  for (const LevelKey& k : kLevelKeys) {
    if (!e.keyIs(k.key)) continue;
    // A value that is not a number leaves the field as it was, and the search still ends because
    // the key has been matched.
    if (auto v = numberFromValue(e.arg(1))) this->*k.field = *v;
    return;
  }
}

void BlackWhiteLevels::onUpdate(HostComponent&, double) {
  if (!material_) return;
  // Not clamped: the level map's margin keeps the slope finite for any slider value.
  const LevelLine line = blackWhiteLevels(black, white);
  material_->setFloat(slope_, line.slope);
  material_->setFloat(bias_, line.bias);
}

}  // namespace fxkit
