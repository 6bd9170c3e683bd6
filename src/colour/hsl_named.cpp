/*
 * Slider events become stored shifts and hue ranges, which the frame update sends to the material.
 * An event key is split at its first underscore into colour and slider; the colour is matched
 * against the fixed names first, and otherwise parsed as a slot number with a hex colour. A picked
 * colour is reduced to its hue, and two tables tell how far the range extends on either side.
 * Events touch only the stored arrays, so they need no material, and several in one frame share
 * one upload.
 */
#include "colour/hsl_named.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "colour/hsl_shift.h"
#include "foundation/event.h"

namespace fxkit {

namespace {

// Position 1 to 8 of each colour is its place here; it numbers "u_defaultParam_<n>".
constexpr std::array<std::string_view, NamedColourHsl::kDefaultColorNum> kDefaultColorName{
    "HSLRed", "HSLOrange", "HSLYellow", "HSLGreen", "HSLCyan", "HSLBlue", "HSLPurple", "HSLMagenta"};

// Slider names, in the order of the shift vector's components (hue, saturation, lightness).
constexpr std::array<std::string_view, 3> kSliderName{"H", "S", "L"};

constexpr double kMaxSliderValue = 100;
// Picked colours move hue and lightness less than the named ones.
constexpr std::array<double, 3> kPickedScale{0.3, 1.0, 0.37};
// Share of each offset taken by the soft edge. With an offset of 30 degrees the inner edge lies 9
// degrees from the hue and the outer edge 30.
constexpr double kSoftEdgeRatio = 0.7;
constexpr double kSaturationFloor = 1e-5;
constexpr double kNoBracketOffset = 20;

// How far a picked colour's range reaches below and above its hue: the hue distance at which
// the colour difference from the base hue reaches ΔE = 20.
constexpr std::array<HueKeyPoint, 15> kLeftOffsetKeyPts{{
    {0, 30}, {18, 38}, {24, 38}, {32, 30}, {86, 30}, {150, 80}, {160, 80}, {170, 40},
    {254, 40}, {284, 66}, {298, 30}, {316, 38}, {326, 38}, {340, 30}, {360, 30},
}};
// Rows in both tables must rise in hue from 0 to 360. The first and last rows carry the same
// offset, so the result does not jump where the hue wraps.
constexpr std::array<HueKeyPoint, 15> kRightOffsetKeyPts{{
    {0, 30}, {52, 30}, {70, 80}, {82, 80}, {132, 40}, {212, 40}, {220, 66}, {270, 30},
    {280, 38}, {290, 38}, {304, 30}, {334, 30}, {342, 38}, {348, 38}, {360, 30},
}};

std::optional<std::size_t> namedColourIndex(std::string_view name) {
  auto it = std::find(kDefaultColorName.begin(), kDefaultColorName.end(), name);
  if (it == kDefaultColorName.end()) return std::nullopt;
  return static_cast<std::size_t>(it - kDefaultColorName.begin());
}

std::optional<std::size_t> sliderComponent(std::string_view slider) {
  auto it = std::find(kSliderName.begin(), kSliderName.end(), slider);
  if (it == kSliderName.end()) return std::nullopt;
  return static_cast<std::size_t>(it - kSliderName.begin());
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits at `at`, or -1.
int hexByte(std::string_view s, std::size_t at) {
  // Reads two characters unchecked, so the caller must have checked the length. "ad" gives 10 * 16
  // + 13 = 173.
  const int hi = hexDigit(s[at]), lo = hexDigit(s[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

double wrapHue(double h) {
  double r = std::fmod(h, 360.0);
  if (r < 0) r += 360.0;
  return r >= 360.0 ? 0.0 : r;  // a tiny negative hue rounds up to 360
}

}  // namespace

std::optional<ColorKey> splitColorString(std::string_view key) {
  const std::size_t cut = key.find('_');
  if (cut == std::string_view::npos) return std::nullopt;
  return ColorKey{key.substr(0, cut), key.substr(cut + 1)};
}

std::optional<PickedColor> parseColorName(std::string_view name) {
  // The exact length also keeps the byte reads below inside the text.
  if (name.size() != 9 || name[2] != '#') return std::nullopt;
  const int slot = hexByte(name, 0), r = hexByte(name, 3), g = hexByte(name, 5), b = hexByte(name, 7);
  if (slot < 0 || r < 0 || g < 0 || b < 0) return std::nullopt;
  // The slot number is hexadecimal: "09" is the last slot, while "0a" is 10 and refused.
  if (slot >= static_cast<int>(NamedColourHsl::kUserColorNum)) return std::nullopt;
  return PickedColor{static_cast<std::size_t>(slot), {r / 255.0, g / 255.0, b / 255.0}};
}

Hsl rgb2hsl(Vec3 c) {
  const double max = std::max({c.x, c.y, c.z}), min = std::min({c.x, c.y, c.z});
  const double delta = max - min;
  Hsl out{0, 0, (max + min) / 2};
  // Greys, black and white keep hue and saturation 0, which also avoids dividing by zero.
  if (delta > 1e-6) {
    out.s = out.l <= 0.5 ? delta / (max + min) : delta / (2 - (max + min));
    // Reds leaning to blue would come out negative, so they get a full turn added.
    if (c.x == max) out.h = 60 * (c.y - c.z) / delta + (c.y < c.z ? 360 : 0);
    else if (c.y == max) out.h = 60 * (c.z - c.x) / delta + 120;
    else out.h = 60 * (c.x - c.y) / delta + 240;
  }
  return out;
}

double linearInterpolate(std::span<const HueKeyPoint> table, double hue) {
  const double x = wrapHue(hue);
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    const HueKeyPoint& a = table[i];
    const HueKeyPoint& b = table[i + 1];
    // The upper bound is exclusive, so a hue on a row belongs to the pair starting there and the
    // divisor is above zero. Hue 9 in the left table lies halfway between 0 and 18 and gives 34.
    if (a.hue <= x && b.hue > x) return a.offset + (b.offset - a.offset) * (x - a.hue) / (b.hue - a.hue);
  }
  return kNoBracketOffset;
}

Vec4 getHueRange(Vec3 rgb) {
  const Hsl c = rgb2hsl(rgb);
  // Without saturation the hue means nothing, so no range is built around it.
  if (c.s < kSaturationFloor) return {};
  const double left = linearInterpolate(kLeftOffsetKeyPts, c.h);
  const double right = linearInterpolate(kRightOffsetKeyPts, c.h);
  const double flat = 1 - kSoftEdgeRatio;
  // Each edge wraps separately, so a range across red has left edges above its right ones. Colour
  // ad8a86 has hue 6.2 and offsets 32.7 and 30, which gives about (333.4, 356.3, 15.2, 36.2).
  return {wrapHue(c.h - left), wrapHue(c.h - left * flat), wrapHue(c.h + right * flat), wrapHue(c.h + right)};
}

void NamedColourHsl::onStart(HostComponent& hc) {
  material_ = meshMaterial(hc.entity());
  if (!material_) return;
  for (std::size_t i = 0; i < kDefaultColorNum; ++i)
    defaultIds_[i] = material_->param("u_defaultParam_" + std::to_string(i + 1));
  hueRangeId_ = material_->param("u_userColorHueRange");
  userParamId_ = material_->param("u_userParam");
}

void NamedColourHsl::onUpdate(HostComponent&, double) {
  if (!material_) return;
  // Sent every frame whether or not anything changed; this is the one place where stored values
  // reach the material.
  for (std::size_t i = 0; i < kDefaultColorNum; ++i) material_->setVec3(defaultIds_[i], defaultSliderParam_[i]);
  material_->setVec4List(hueRangeId_,
                         std::vector<Vec4>(userHueRange_.begin(), userHueRange_.end()));
  material_->setVec3List(userParamId_, std::vector<Vec3>(userSliderParam_.begin(), userSliderParam_.end()));
}

void NamedColourHsl::onEvent(HostComponent&, const Event& e) {
  if (isResetCommand(e)) {
    // Picked colours stay: only the shifts return to neutral.
    defaultSliderParam_.fill({});
    userSliderParam_.fill({});
    return;
  }
  const auto key = splitColorString(e.key());
  if (!key) return;
  const auto comp = sliderComponent(key->slider);
  const auto value = e.finite(1);
  if (!comp || !value) return;
  // Maps 0, 0.5 and 1 to -100, 0 and 100, so a slider in the middle is neutral.
  const double shift = (2 * *value - 1) * kMaxSliderValue;
  if (const auto named = namedColourIndex(key->colour)) {
    shiftComponent(defaultSliderParam_[*named], *comp) = shift;
    return;
  }
  // A name that only looks picked ("0a#...", bad digits) leaves every slot as it was.
  const auto picked = parseColorName(key->colour);
  if (!picked) return;
  // The range follows the latest colour given for the slot, while the two components not named by
  // this event keep their shifts. A hue slider at 0.75 gives 50, scaled by 0.3 to 15.
  userHueRange_[picked->slot] = getHueRange(picked->rgb);
  shiftComponent(userSliderParam_[picked->slot], *comp) = shift * kPickedScale[*comp];
}

}  // namespace fxkit
