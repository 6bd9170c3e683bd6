#pragma once
// Curves: four tone curves (Y, R, G, B) kept as control points and handed to one curve
// look-up-table entity each; the main material gets the four strengths.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "colour/start_once.h"
#include "core/linalg.h"
#include "engine/render/material.h"
#include "foundation/properties.h"

namespace fxkit {

// Anchor count of a list of n points laid out anchor, handle, handle, anchor, ...: (n + 2) / 3,
// rounded down where n is not of the form 3m - 2. Nothing for a count that is not a whole
// number of points or too large to hold.
std::optional<int> anchorCount(double n);
// Points (x0, y0), (x1, y1), ... of a flat list of numbers; an odd last value is dropped.
// Nothing when the value is not a list of finite numbers.
std::optional<std::vector<Vec2>> pointList(const Value& flat);

class CurvesAdjustment : public StartOnFirstHook {
 public:
  static constexpr std::size_t kCurveCount = 4;

  CurvesAdjustment();
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();

 private:
  struct Curve {
    std::vector<Vec2> points;
    int anchors = 2;
    Material* table = nullptr;
    ParamId pointsId = 0;
    ParamId countId = 0;
  };
  void start(HostComponent& hc) override;

  Material* main_ = nullptr;
  std::array<ParamId, kCurveCount> intensityIds_{};
  std::array<Curve, kCurveCount> curves_;
};

}  // namespace fxkit
