#pragma once
// Clarity (`SeekModeScript`): multi-scale detail enhancement over an image pyramid of up to
// eight levels built in the package's scene. Every frame the controller decides how many
// levels the photo's size allows, switches each level's passes, shrinks the render textures
// of the levels the photo does not need and passes the tuning values and the slider on.
#include <array>
#include <optional>

#include "core/linalg.h"
#include "engine/component.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

inline constexpr int kClarityLevels = 8;

// The number of pyramid levels a photo allows: min(8, ⌈log₂(shorter side)⌉ + 1), and 1 for a
// photo without pixels (whose logarithm has no value).
int clarityLevels(int width, int height);

class Clarity : public Controller {
 public:
  Clarity() : Controller(hooksOf<Clarity>()) {}

  double fact = 0.55;
  double sigma = 0.15;
  double sat_ratio = 1.12;
  double intensity = 1;
  double resOffset = 0;
  double nlevel = kClarityLevels;
  double sharpIntensity = 1;  // the slider

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();
  static std::span<const FieldRow<Clarity>> fieldRows();

 private:
  // A camera whose render texture a level shrinks, with the scale it was last given (so an
  // unchanged frame asks nothing of the engine; negative: not shrunk) and the size its package
  // gave it, which it takes back when the level is needed again.
  struct ShrunkCamera {
    Camera* camera = nullptr;
    Vec2 scale{-1, -1};
    std::optional<Vec2> declaredScale;  // relative to the input; nothing: a fixed size
    int declaredWidth = 0, declaredHeight = 0;
  };
  struct Level {
    Material* pass = nullptr;  // "PassPyr<i>"
    ParamId subFlag = 0, fact = 0, sigma = 0, resOffset = 0;
    Material* add = nullptr;  // "PassPyr<i>Add", levels 1 to 7
    ParamId addFlag = 0;
    ShrunkCamera main, mid, midUp;
  };
  void shrink(Scene& scene, ShrunkCamera& c, Vec2 scale);
  void restore(Scene& scene, ShrunkCamera& c);

  std::array<Level, kClarityLevels> levels_;
  Material* final_ = nullptr;
  ParamId finalLevels_ = 0, finalIntensity_ = 0;
  Material* saturation_ = nullptr;
  ParamId satRatio_ = 0;
};

}  // namespace fxkit
