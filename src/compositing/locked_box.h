#pragma once
// Locked-box frames: the render pipeline's cameras numbered at start, and one rectangular frame
// per region the host tracks, drawn from a pool of instances of the package's frame prefab.
#include <array>
#include <vector>

#include "engine/component.h"
#include "engine/render/texture.h"
#include "foundation/controller.h"
#include "foundation/effect_context.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"
#include "foundation/seek_mode.h"

namespace fxkit {

class Prefab;

inline constexpr const char* kFramePrefab = "prefabs/frame.prefab";

// One tracked region, (left, top, right, bottom) in [-1, 1] with y pointing up.
struct FrameRect {
  double left, top, right, bottom;
};

class LockedBoxFrames : public SeekModeBase {
 public:
  LockedBoxFrames() : SeekModeBase(hooksOf<LockedBoxFrames>(), 10.0) {}
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();
  // The frame prefab is read with the package, so that a missing or broken one stops the load.
  static void readAtLoad(EffectContext& fx, HostComponent& hc, const JsonAt& component);

  struct Frame {
    Entity* entity;
    Transform* transform;
    Material* material;  // null when the prefab's renderer has none
  };
  const std::vector<Frame>& workingFrames() const { return working_; }
  const std::vector<Frame>& idleFrames() const { return idle_; }

 private:
  void numberPipeline(Scene& scene);
  void layout();
  // Replaces the request list from a "trackFrames" value; false when it is not a map.
  bool takeRequest(const Value& data, Logger& log);
  void updateFrames(Scene& scene);
  bool takeFrame(Scene& scene);

  bool dirty_ = true;
  std::array<double, 5> stroke_{5, 50, 1, 0, 0};
  std::vector<FrameRect> rects_;
  std::vector<Frame> working_, idle_;
  int w_ = 0, h_ = 0;
  const Prefab* prefab_ = nullptr;
  Camera* framesCamera_ = nullptr;
  Material* blurX_ = nullptr;
  Material* blurY_ = nullptr;
  TexturePtr frameLayer_;
  RenderTextures* renderTextures_ = nullptr;
};

}  // namespace fxkit
