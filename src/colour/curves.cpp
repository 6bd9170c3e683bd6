/*
 * Events retune the four curves, and each accepted change goes straight to a material: strengths
 * to the entity's own one, points and anchor counts to the curve's table entity. The start step
 * runs once, at whichever hook comes first; it looks up the materials and parameter ids and sends
 * the stored curves. After that only events send anything. The event table maps a key to an action
 * and a curve, so one loop serves all twelve keys.
 */
#include "colour/curves.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "foundation/event.h"

namespace fxkit {

namespace {

// Per curve, in the order Y, R, G, B: its look-up-table entity.
constexpr std::array<std::string_view, CurvesAdjustment::kCurveCount> kCurveTableEntity{
    "curveLUTY", "curveLUTR", "curveLUTG", "curveLUTB"};

enum class CurveKey { Intensity, PointsCount, Points };
struct CurveEvent {
  std::string_view key;
  CurveKey what;
  std::size_t curve;
};
// Compared in this order; the intensity keys are also the main material's parameter names.
constexpr std::array kCurveEvents{
    CurveEvent{"intensityY", CurveKey::Intensity, 0},   CurveEvent{"intensityR", CurveKey::Intensity, 1},
    CurveEvent{"intensityG", CurveKey::Intensity, 2},   CurveEvent{"intensityB", CurveKey::Intensity, 3},
    CurveEvent{"yPointsCount", CurveKey::PointsCount, 0}, CurveEvent{"rPointsCount", CurveKey::PointsCount, 1},
    CurveEvent{"gPointsCount", CurveKey::PointsCount, 2}, CurveEvent{"bPointsCount", CurveKey::PointsCount, 3},
    CurveEvent{"yPoints", CurveKey::Points, 0},         CurveEvent{"rPoints", CurveKey::Points, 1},
    CurveEvent{"gPoints", CurveKey::Points, 2},         CurveEvent{"bPoints", CurveKey::Points, 3},
};

constexpr std::string_view kPointsParam = "controlPoints";
constexpr std::string_view kCountParam = "pointsNums";

// One segment with its handles on the diagonal: the identity curve.
const std::vector<Vec2> kIdentityCurve{{0, 0}, {0.3, 0.3}, {0.6, 0.6}, {1, 1}};
// Has to agree with the list above: four points give (4 + 2) / 3 = 2 anchors.
constexpr int kIdentityAnchors = 2;

}  // namespace

std::optional<int> anchorCount(double n) {
  // The negated comparison refuses NaN along with negative counts. Infinity passes here and is
  // stopped by the limit below, before a cast that would be undefined for it.
  if (!(n >= 0) || n != std::floor(n)) return std::nullopt;
  // 4 points give 2 anchors and 7 give 3; 5 points round down to 2, and 0 points give 0.
  const double m = std::floor((n + 2) / 3);
  if (m > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(m);
}

std::optional<std::vector<Vec2>> pointList(const Value& flat) {
  const ValueList* list = flat.asList();
  if (!list) return std::nullopt;
  // An empty list gives an empty curve rather than a refusal.
  std::vector<Vec2> points(list->size() / 2);
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto x = (*list)[2 * i].asFinite(), y = (*list)[2 * i + 1].asFinite();
    if (!x || !y) return std::nullopt;
    points[i] = {*x, *y};
  }
  return points;
}

const ClassInfo& CurvesAdjustment::classInfo() {
  static const ClassInfo info{.name = "SeekModeScript",
                              .eventKeys = eventKeysOf(kCurveEvents),
                              .keyKind = event_kind::SetIntensity};
  return info;
}

CurvesAdjustment::CurvesAdjustment() : StartOnFirstHook(hooksOf<CurvesAdjustment>()) {
  for (Curve& c : curves_) {
    c.points = kIdentityCurve;
    c.anchors = kIdentityAnchors;
  }
}

void CurvesAdjustment::start(HostComponent& hc) {
  main_ = meshMaterial(hc.entity());
  // Row i of the event table supplies the parameter name of curve i, so the four intensity rows
  // must stay first and in curve order.
  if (main_)
    for (std::size_t i = 0; i < kCurveCount; ++i) intensityIds_[i] = main_->param(kCurveEvents[i].key);
  for (std::size_t i = 0; i < kCurveCount; ++i) {
    Curve& c = curves_[i];
    c.table = meshMaterial(hc.scene().find(kCurveTableEntity[i]));
    if (!c.table) continue;
    c.pointsId = c.table->param(kPointsParam);
    c.countId = c.table->param(kCountParam);
    // What arrived before any material existed reaches the tables here.
    c.table->setVec2List(c.pointsId, c.points);
    c.table->setInt(c.countId, c.anchors);
  }
}

void CurvesAdjustment::onEvent(HostComponent& hc, const Event& e) {
  ensureStarted(hc);
  // The pointers are set by the start step just above. With the main material or even one table
  // absent, events for the other curves are dropped too.
  if (!main_) return;
  for (const Curve& c : curves_)
    if (!c.table) return;
  if (!e.isSetIntensity()) return;
  for (const CurveEvent& k : kCurveEvents) {
    if (!e.keyIs(k.key)) continue;
    Curve& c = curves_[k.curve];
    switch (k.what) {
      case CurveKey::Intensity:
        if (auto v = e.finite(1)) main_->setFloat(intensityIds_[k.curve], *v);
        break;
      case CurveKey::PointsCount:
        if (auto n = e.finite(1))
          if (auto m = anchorCount(*n)) {
            c.anchors = *m;
            c.table->setInt(c.countId, c.anchors);
          }
        break;
      case CurveKey::Points:
        if (auto points = pointList(e.arg(1))) {
          // The anchor count is not derived from the new list. A curve that grows from four points
          // to seven also needs its count event, with 7, to get 3 anchors.
          c.points = std::move(*points);
          c.table->setVec2List(c.pointsId, c.points);
        }
        break;
    }
    return;
  }
}

}  // namespace fxkit
