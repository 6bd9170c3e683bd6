#include "colour/hsl_seven_range.h"

#include <cmath>
#include <string>
#include <string_view>

#include "colour/hsl_shift.h"
#include "foundation/event.h"

namespace fxkit {

namespace {

struct Limit {
  double min;
  double max;
};
// Hue, saturation and brightness limits of ranges 1 to 7.
constexpr std::array<std::array<Limit, 3>, SevenRangeHsl::kRangeCount> kHslParamLimit{{
    {{{-15, 15}, {-100, 50}, {-30, 30}}},
    {{{-5, 5}, {-100, 50}, {-30, 30}}},
    {{{-20, 20}, {-100, 50}, {-30, 30}}},
    {{{-30, 30}, {-100, 50}, {-30, 30}}},
    {{{-20, 20}, {-100, 50}, {-30, 30}}},
    {{{-20, 20}, {-100, 50}, {-30, 30}}},
    {{{-0.2, 0.3}, {-30, 30}, {-30, 30}}},
}};

// Keys of the shift vector's components x, y, z.
constexpr std::array<std::string_view, 3> kComponentKey{"Hue", "Saturation", "Brightness"};
constexpr std::string_view kModeKey = "Color_Mode";
constexpr std::size_t kValueArg = 2;

}  // namespace

const ClassInfo& SevenRangeHsl::classInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}, eventKeysOf(kComponentKey, {kModeKey})};
  return info;
}

double limitedShift(double v, double min, double max) {
  const double t = 2 * v - 1;
  return t < 0 ? std::abs(t) * min : t * max;
}

void SevenRangeHsl::start(HostComponent& hc) {
  material_ = meshMaterial(hc.entity());
  if (!material_) return;
  for (std::size_t n = 0; n < kRangeCount; ++n) ids_[n] = material_->param("hsl_param_" + std::to_string(n));
  // Shifts stored before the first frame reach the material now rather than at the next event.
  if (pending_) upload();
}

void SevenRangeHsl::onEvent(HostComponent&, const Event& e) {
  if (e.keyIs(kModeKey)) {
    // An infinite mode is outside 1 to 7 like any other; only NaN names nothing.
    if (const auto v = e.clampable(kValueArg)) {
      const double range = std::floor(*v);
      current_ = range < 1 || range > static_cast<double>(kRangeCount) ? 1 : static_cast<int>(range);
    }
  } else {
    const auto v = e.finite(kValueArg);
    for (std::size_t c = 0; c < kComponentKey.size(); ++c) {
      if (!e.keyIs(kComponentKey[c])) continue;
      const std::size_t r = static_cast<std::size_t>(current_ - 1);
      if (v) shiftComponent(hslParam_[r], c) = limitedShift(*v, kHslParamLimit[r][c].min, kHslParamLimit[r][c].max);
      break;
    }
  }
  upload();
}

void SevenRangeHsl::upload() {
  pending_ = !material_;
  if (!material_) return;
  for (std::size_t n = 0; n < kRangeCount; ++n) material_->setVec3(ids_[n], hslParam_[n]);
}

}  // namespace fxkit
