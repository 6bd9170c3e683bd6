#pragma once
// HSL by colour: eight named colours and up to ten colours picked from the photo, each with a
// hue, saturation and lightness slider. Picked colours become hue ranges for the material.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "colour/plain_info.h"
#include "core/linalg.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"

namespace fxkit {

struct ColorKey {
  std::string_view colour;  // before the first "_"
  std::string_view slider;  // after it
};
// Nothing when the key holds no "_".
std::optional<ColorKey> splitColorString(std::string_view key);

struct PickedColor {
  std::size_t slot;  // 0 for the first slot
  Vec3 rgb;          // channels in [0, 1]
};
// "01#ad8a86": slot 1, colour (0xad, 0x8a, 0x86) / 255. Nothing unless the name is two hex
// digits, "#", six hex digits, with a slot number below ten.
std::optional<PickedColor> parseColorName(std::string_view name);

struct Hsl {
  double h = 0;  // degrees in [0, 360)
  double s = 0;
  double l = 0;
};
Hsl rgb2hsl(Vec3 rgb);

struct HueKeyPoint {
  double hue;     // degrees
  double offset;  // degrees
};
// Piecewise-linear lookup at a hue taken modulo 360; 20 where no pair of rows brackets it.
double linearInterpolate(std::span<const HueKeyPoint> table, double hue);

// (outer left, inner left, inner right, outer right) in [0, 360), or all zero for a colour
// without saturation.
Vec4 getHueRange(Vec3 rgb);

class NamedColourHsl : public Controller {
 public:
  static constexpr std::size_t kDefaultColorNum = 8;
  static constexpr std::size_t kUserColorNum = 10;

  NamedColourHsl() : Controller(hooksOf<NamedColourHsl>()) {}

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  // Defined, and empty, as in the package's script.
  void seekToTime(HostComponent&, double) override {}
  static const ClassInfo& classInfo() { return plainSeekModeScriptInfo(); }

 private:
  Material* material_ = nullptr;
  std::array<ParamId, kDefaultColorNum> defaultIds_{};
  ParamId hueRangeId_ = 0;
  ParamId userParamId_ = 0;
  std::array<Vec3, kDefaultColorNum> defaultSliderParam_{};
  // The hue range of each picked colour, computed when it is picked: it changes only then
  // (unpicked: all zero, as for a colour without saturation).
  std::array<Vec4, kUserColorNum> userHueRange_{};
  std::array<Vec3, kUserColorNum> userSliderParam_{};
};

}  // namespace fxkit
