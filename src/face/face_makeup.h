#pragma once
// Per-face makeup intensity: one legacy controller per makeup item, all driving the
// face-makeup feature "FaceMakeupV2_byTool" with an intensity per layer key, a colour by
// uniforms and a per-face opacity vector. One class; every item is a row of the member table.
#include <array>
#include <span>
#include <string_view>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"
#include "foundation/module.h"

namespace fxkit {

struct MakeupMember {
  std::string_view id;  // the package role; module "face/makeup-<id>"
  std::string_view intensityTag;
  std::span<const std::string_view> intensityKeys;
  double (*intensity)(double slider);
  std::string_view uniformKey;                   // empty: the item takes no colour
  std::span<const std::string_view> genderKeys;  // empty: no gender handler
  double maleFactor;
  bool perFace;        // per-face strength with "currentIndex" (the blusher)
  bool missingLogged;  // a node update reports a missing feature at level 5, not on the console
};

std::span<const MakeupMember> makeupMembers();
const MakeupMember* findMakeupMember(std::string_view id);

class FaceMakeupIntensity : public LegacyController {
 public:
  static constexpr int kMaxFaces = 10;
  static constexpr int kGenderSlots = 5;

  explicit FaceMakeupIntensity(const MakeupMember& member);

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  std::optional<std::vector<std::string>> nodeUpdateTags() const override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;
  HandlerResult handleGenderEvent(LegacyContext& ctx, const Value& genderInfo) override;

 private:
  void initialise();
  void setStrength(FaceMakeupFeature& f, double value);

  const MakeupMember& member_;
  InitFlag init_;
  int selected_ = -1;  // negative: all faces together
  std::array<double, kMaxFaces> opacity_{};
};

}  // namespace fxkit
