#pragma once
// The linear transition (`SadGE`): turns the package's pass description into materials and
// one command buffer, recorded in the first frame and submitted before every view of the
// camera "Camera_entity", each frame with the transition inputs, the progress and the outputs
// of earlier passes bound anew. Intermediate passes draw into two ping-pong textures unless a
// pass is read out of order or at a partial viewport, which gives it a texture of its own.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/command_buffer.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/properties.h"
#include "transition/general_effect.h"
#include "transition/transition_utils.h"

namespace fxkit {

inline constexpr const char* kTransitionCamera = "Camera_entity";
inline constexpr const char* kTransitionInput0 = "#TransitionInput0";
inline constexpr const char* kTransitionInput1 = "#TransitionInput1";
inline constexpr int kProgressCode = 3007;

// The built-in values the description's uniforms may read, by code and by name.
struct GEProtocolList {
  std::map<int, double> byCode;
  std::map<std::string, double, std::less<>> byName;
};

class LinearTransition : public Controller {
 public:
  LinearTransition() : Controller(hooksOf<LinearTransition>()) {}
  static const ClassInfo& classInfo();

  void onComponentAdded(HostComponent& hc, Component& c) override;
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onCameraCallback(std::string_view method, HostComponent& hc, Camera& camera, int kind) override;

  // For tests and tools: what start built.
  int passCount() const { return static_cast<int>(passes_.size()); }
  Material* material(const std::string& pass) const;
  const GEProtocolList& builtins() const { return GEProtocolList_; }
  bool recorded() const { return recorded_; }

 private:
  // A uniform written every frame, its parameter looked up once.
  struct FrameBinding {
    GEKind kind;
    ParamId id;
    const double* value = nullptr;  // a built-in value (Int, Float, Progress)
    int index = 0;                  // the input (Input, InputByIndex) or source pass (PassOutput)
  };
  struct Pass {
    int number = 0;  // from 1
    Material* material = nullptr;
    TexturePtr dedicated;
    std::vector<FrameBinding> frame;
  };

  bool build(HostComponent& hc);
  void applyStartRule(HostComponent& hc, std::size_t k, const GEUniform& u);
  void sourceTarget(HostComponent& hc, std::size_t k, const GEUniform& u, ParamId id);
  void frame(HostComponent& hc);
  void report(HostComponent& hc, const std::string& message) const;

  const TransitionUtils* Utils = nullptr;
  bool preview_ = false;
  Camera* camera_ = nullptr;
  TexturePtr output_, tmp_, tmp2_;
  std::array<TexturePtr, 2> inputs_;
  GEDescription description_;
  std::vector<Pass> passes_;
  std::map<std::string, std::size_t, std::less<>> byName_;
  std::unique_ptr<CommandBuffer> commandBuffer_;
  bool recorded_ = false;
  std::shared_ptr<const Mesh> quad_;
  Mat4 model_ = Mat4::identity();
  // Of the module, one instance per package in practice.
  GEProtocolList GEProtocolList_;
  double previewTime_ = 0;
  static constexpr double kPreviewPeriod = 1.0;
  bool pingPong_ = false;  // false: the first state (write "tmp2", read "tmp")
};

}  // namespace fxkit
