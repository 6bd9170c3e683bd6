#pragma once
// Liquify: a legacy controller that turns drag gestures into touch segments of the liquefy
// feature "ManualLiquefy/", splitting a long move into steps no longer than the brush radius,
// and turns the host's sliders into the feature's radius, intensity, hardness, speed and type.
#include <optional>
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"
#include "foundation/module.h"

namespace fxkit {

class Liquify : public LegacyController {
 public:
  static constexpr std::string_view kFeaturePath = "ManualLiquefy/";
  static constexpr int kTimerId = 3214341;
  static constexpr double kTimerPeriodMs = 10;
  static constexpr double kMinRadius = 100;  // pixels, at radius slider 0 and zoom 1
  static constexpr double kMaxRadius = 700;  // pixels, at radius slider 1 and zoom 1
  static constexpr double kMinMove = 0.001;  // pixels; shorter moves send nothing
  // A move is sent as at most this many steps; the rest of a longer one is not sent (only a
  // far-off point or an extreme zoom asks for more).
  static constexpr int kMaxSegmentsPerMove = 10000;

  Liquify();

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  HandlerResult handleManipulateEvent(LegacyContext& ctx, const Value& code, const Value& x,
                                      const Value& y, const Value& dx, const Value& dy) override;
  HandlerResult handleTouchEvent(LegacyContext& ctx, const Value& code, const Value& x,
                                 const Value& y) override;
  std::optional<std::vector<std::string>> nodeUpdateTags() const override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;
  HandlerResult handleTimerEvent(LegacyContext& ctx, const Value& id,
                                 const Value& elapsedMs) override;
  HandlerResult handleSceneInfoEvent(LegacyContext&, const Value&) override { return kNoResult; }
  HandlerResult handleAnimationEvent(LegacyContext&, const Value&, const Value&,
                                     const Value&) override {
    return kNoResult;
  }

  // The brush radius in image pixels, for the feature and for splitting moves.
  static double brushRadius(double radiusSlider, double zoom);
  double radius() const { return brushRadius(radiusSlider_, zoom_); }
  bool actionsEnabled() const { return actionsEnabled_; }

 private:
  // Sends the move from a to b (normalised) as steps of at most one radius.
  void sendMove(LegacyContext& ctx, FeaturePoint a, FeaturePoint b);
  // Takes a new radius slider position and zoom when the radius they give is usable.
  bool setRadius(LegacyContext& ctx, Feature& f, double radiusSlider, double zoom);
  void applyTag(LegacyContext& ctx, Feature& f, std::string_view tag, double value);

  double width_ = 720;
  double height_ = 1280;
  double radiusSlider_ = 0.5;
  double zoom_ = 1.0;
  std::optional<FeaturePoint> last_;
  bool actionsEnabled_ = true;
  LiquefyFeature* gestureFeature_ = nullptr;  // owned by the engine, kept from the first move
};

}  // namespace fxkit
