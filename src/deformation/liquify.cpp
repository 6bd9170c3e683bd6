/*
 * Turns host events into calls on the liquefy feature along two routes. Slider updates enter
 * through handleNodeUpdate, which passes them to applyTag and, for radius and zoom, on to
 * setRadius. Drag gestures enter through handleManipulateEvent, which keeps the last point and
 * hands successive points to sendMove. The routes share state: the enable slider gates both, and
 * the radius accepted by setRadius sets the step length in sendMove. Points arrive normalised and
 * are scaled by the image size taken at effect events.
 */
#include "deformation/liquify.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/trace.h"

namespace fxkit {

namespace {

constexpr std::string_view kMissing = "ManualLiquefy/ feature is missing";
constexpr std::string_view kLogTag = "ManualLiquefy";

constexpr std::string_view kEnableTag = "internal_manual_liquefy_enable";
constexpr std::string_view kRadiusTag = "internal_manual_liquefy_radius";
constexpr std::string_view kScaleTag = "internal_manual_liquefy_scale";
constexpr std::string_view kRadiusKey = "MANUAL_LIQUEFY_RADIUS";
constexpr double kEnableFrom = 0.5;

constexpr int kBeginCode = 0;
constexpr int kMoveCode = 4;

double intensity(double v) {
  return v * 0.5;
}
// Falls in a straight line from 0.9 at slider 0 to 0.4 at slider 1, so hardness rises from about
// 0.56 to 1.25.
double hardnessDivisor(double v) {
  return 1.0 - (0.1 + (0.6 - 0.1) * v);
}
double hardness(double v) {
  return 0.5 / hardnessDivisor(v);
}
// From a slider of 1.8 up the divisor is 0 or less: no hardness, not an infinite or negative one.
std::string hardnessRefused(double v) {
  const double d = hardnessDivisor(v);
  if (d > 0) return "";
  return "hardness " + numberForMessage(v) +
         (d == 0 ? " divides by zero" : " gives a negative value");
}
double unchanged(double v) {
  return v;
}

// Sliders that go straight to one intensity; `refused` says why a value is not sent ("" when
// it is), where the formula has values it cannot take.
struct SliderTag {
  std::string_view tag;
  std::string_view key;
  double (*map)(double);
  std::string (*refused)(double) = nullptr;
};
constexpr std::array kSliders{
    SliderTag{"internal_manual_liquefy_intensity", "MANUAL_LIQUEFY_INTENSITY", intensity},
    SliderTag{"internal_manual_liquefy_hardness", "MANUAL_LIQUEFY_HARDNESS", hardness,
              hardnessRefused},
    SliderTag{"internal_manual_liquefy_speed", "MANUAL_LIQUEFY_SPEED", unchanged},
    SliderTag{"internal_manual_liquefy_type", "MANUAL_LIQUEFY_TYPE", unchanged},
};

std::optional<FeaturePoint> pointOf(const Value& x, const Value& y) {
  auto px = x.asFinite(), py = y.asFinite();
  if (!px || !py) return std::nullopt;
  return FeaturePoint{*px, *py};
}

}  // namespace

Liquify::Liquify()
    : LegacyController(Handler::EffectEvent | Handler::ManipulateEvent | Handler::TouchEvent |
                       Handler::NodeUpdate | Handler::TimerEvent | Handler::SceneInfoEvent |
                       Handler::AnimationEvent) {}

double Liquify::brushRadius(double radiusSlider, double zoom) {
  return (kMinRadius + (kMaxRadius - kMinRadius) * radiusSlider) / zoom;
}

HandlerResult Liquify::handleEffectEvent(LegacyContext& ctx, const Value&) {
  ctx.registerTimer(kTimerId, TimerKind::Periodic, kTimerPeriodMs);
  // A size of 0 would put every point at infinity: the last usable size stays.
  if (const EffectManager* m = ctx.effectManager();
      m && m->inputWidth() > 0 && m->inputHeight() > 0) {
    width_ = m->inputWidth();
    height_ = m->inputHeight();
  }
  return true;
}

HandlerResult Liquify::handleTimerEvent(LegacyContext& ctx, const Value& id, const Value&) {
  if (!timerIdIs(id, kTimerId)) return kNoResult;
  return ctx.feature(kFeaturePath) != nullptr;
}

HandlerResult Liquify::handleTouchEvent(LegacyContext& ctx, const Value&, const Value&,
                                        const Value&) {
  if (!ctx.feature(kFeaturePath)) {
    ctx.log().console(kMissing);
    return kNoResult;
  }
  return true;
}

HandlerResult Liquify::handleManipulateEvent(LegacyContext& ctx, const Value& code, const Value& x,
                                             const Value& y, const Value&, const Value&) {
  if (!actionsEnabled_) return kNoResult;
  auto c = code.asFinite();
  if (!c) return kNoResult;
  const bool begin = *c == kBeginCode, move = *c == kMoveCode;
  std::optional<FeaturePoint> p;
  if (begin || move) {
    p = pointOf(x, y);
    if (!p) {
      ctx.log().legacy(legacy_level::Warning, kLogTag, "gesture point is not finite; ignored");
      return kNoResult;
    }
  }
  // A begin stores its point without sending anything, and an end clears it, so the next gesture
  // is not joined to this one by a segment.
  if (!move) {
    last_ = begin ? p : std::nullopt;
    return true;
  }
  // Looked up again on each move until it is found, then kept. While it is missing, last_ stays at
  // its earlier point, because the return comes before the update.
  if (!gestureFeature_) gestureFeature_ = ctx.feature<LiquefyFeature>(kFeaturePath);
  if (!gestureFeature_) return kNoResult;
  const std::optional<FeaturePoint> from = last_;
  last_ = p;
  if (from) sendMove(ctx, *from, *p);
  return true;
}

void Liquify::sendMove(LegacyContext& ctx, FeaturePoint a, FeaturePoint b) {
  // Distances are measured in pixels, since the normalised axes have different scales: at 720 by
  // 1280, 0.1 is 72 pixels across but 128 down.
  const double ax = a.x * width_, ay = a.y * height_;
  const double dx = b.x * width_ - ax, dy = b.y * height_ - ay;
  const double dist = std::hypot(dx, dy);
  double ux = 0, uy = 0;
  if (std::isfinite(dist)) {
    // This return also keeps the divisions below from dividing by zero when both points coincide.
    if (dist <= kMinMove) return;
    ux = dx / dist;
    uy = dy / dist;
  } else if (std::isfinite(ax) && std::isfinite(ay)) {
    // A length past a double's range is far more steps than a move may take: cut like any
    // such move, along the direction worked out at a scale where nothing overflows.
    constexpr double kScale = 0x1p-600;
    // The scale is applied before the width and height, since the product with the size is what
    // may overflow.
    const double sdx = b.x * kScale * width_ - a.x * kScale * width_;
    const double sdy = b.y * kScale * height_ - a.y * kScale * height_;
    const double sd = std::hypot(sdx, sdy);
    ux = sdx / sd;
    uy = sdy / sd;
  } else {
    ctx.log().legacy(legacy_level::Warning, kLogTag,
                     "move starts beyond a double's range of pixels; not sent");
    return;
  }
  // A move shorter than the radius becomes one step that ends on b. At radius 400, a 1000-pixel
  // move sends segments ending at 400 and 800 pixels; a third step would end at 1200, past b, so
  // it is not sent.
  const double step = std::min(dist, radius());
  FeaturePoint from = a;
  for (int i = 1; step * i <= dist; ++i) {
    // Checked before sending, so a cut move has sent exactly the maximum. It also ends the loop
    // when dist is infinite and the loop condition cannot.
    if (i > kMaxSegmentsPerMove) {
      ctx.log().legacy(legacy_level::Warning, kLogTag,
                       "move cut at " + std::to_string(kMaxSegmentsPerMove) + " segments");
      return;
    }
    const double along = step * i;
    // The last whole step of a move that fits exactly ends on b itself.
    const FeaturePoint to =
        along == dist ? b : FeaturePoint{(ax + ux * along) / width_, (ay + uy * along) / height_};
    gestureFeature_->setTouchSegment(from, to);
    from = to;
  }
}

bool Liquify::setRadius(LegacyContext& ctx, Feature& f, double radiusSlider, double zoom) {
  const double r = brushRadius(radiusSlider, zoom);
  // Tested first, so that a bad zoom is reported as such and not as the bad radius it leads to.
  // The comparison is written so that NaN is refused too.
  if (!(zoom > 0) || !std::isfinite(zoom)) {
    ctx.log().legacy(legacy_level::Warning, kLogTag,
                     "zoom scale is not a number above 0; the radius stays as it was");
    return false;
  }
  if (std::isinf(r) && r > 0) {
    ctx.log().legacy(legacy_level::Warning, kLogTag, "radius is infinite; it stays as it was");
    return false;
  }
  if (!std::isfinite(r) || !(r > 0)) {
    ctx.log().legacy(legacy_level::Warning, kLogTag,
                     "radius is not a number above 0; it stays as it was");
    return false;
  }
  // Stored only once the radius is accepted, so radius() stays finite and above 0, which the steps
  // in sendMove rely on.
  radiusSlider_ = radiusSlider;
  zoom_ = zoom;
  f.setIntensity(kRadiusKey, r);
  return true;
}

void Liquify::applyTag(LegacyContext& ctx, Feature& f, std::string_view tag, double value) {
  if (tag == kRadiusTag) {
    setRadius(ctx, f, value, zoom_);
  } else if (tag == kScaleTag) {
    setRadius(ctx, f, radiusSlider_, value);
  } else if (std::isfinite(value)) {
    for (const SliderTag& s : kSliders) {
      if (tag != s.tag) continue;
      // Every other formula is finite for a finite value.
      const std::string refused = s.refused ? s.refused(value) : "";
      if (refused.empty())
        f.setIntensity(s.key, s.map(value));
      else
        ctx.log().legacy(legacy_level::Warning, kLogTag, refused + "; not sent");
    }
  }
}

std::optional<std::vector<std::string>> Liquify::nodeUpdateTags() const {
  return tagsOf(kSliders, {kEnableTag, kRadiusTag, kScaleTag});
}

HandlerResult Liquify::handleNodeUpdate(LegacyContext& ctx, const Value&, const Value& tag,
                                        const Value& percentage) {
  const std::string* t = tag.asText();
  auto value = percentage.asNumber();
  if (!t || !value) return kNoResult;
  // Only the zoom scale warns about a value that is not finite; elsewhere it changes nothing.
  if (!std::isfinite(*value) && *t != kScaleTag) return kNoResult;
  // Handled before the gate below, so that the enable slider can switch the controller on again. A
  // value of 0.5 enables and 0.49 disables; while disabled, other sliders are dropped, not kept
  // for later.
  if (*t == kEnableTag) actionsEnabled_ = *value >= kEnableFrom;
  if (!actionsEnabled_) return kNoResult;
  Feature* f = ctx.feature(kFeaturePath);
  if (!f) {
    ctx.log().console(kMissing);
    return kNoResult;
  }
  applyTag(ctx, *f, *t, *value);
  return true;
}

}  // namespace fxkit
