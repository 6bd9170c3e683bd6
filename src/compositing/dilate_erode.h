#pragma once
// DilateErode: an Orra object that grows or shrinks a mask (a horizontal and a vertical pass,
// or one radial pass), softens its edge, can invert it, and publishes the result as
// "#MattingMask". Its working size has the output's aspect with the shorter side at 720; its
// two intermediate textures shrink with the edge softening.
#include <array>
#include <span>

#include "compositing/OrraFamily/orra_object_extension.h"
#include "foundation/controller.h"
#include "foundation/field_table.h"
#include "foundation/properties.h"

namespace fxkit {

inline constexpr const char* kMattingMaskName = "#MattingMask";

// The shorter side of the working size.
inline constexpr double kWorkingSide = 720.0;
// The intermediate textures' scale: 1 without softening, down to 0.5 from a softening of 20.
double dilateErodeTextureFactor(double blurKernelSize);
// The working size of an output of width × height; 0 × 0 for an empty output.
Vec2 dilateErodeWorkingSize(int width, int height);
// "normSize": 240, in text mode 60 per text line (rounded, at least one).
double dilateErodeNormSize(double mode, double textLines);

class DilateErode : public Controller, public OrraNode {
 public:
  DilateErode() : Controller(hooksOf<DilateErode>()) {}

  double erode_dilate_kernel_size = 0;
  double blur_kernel_size = 0;
  double enable_reverse = 0;
  double kernelType = 0;
  double channel = 0;
  double mode = 1;
  double textLines = 1;
  double inputEdgeSmooth = 0;
  Value InputTex, OutputTex;
  Value orraSharedRt;  // [texture A, texture B]

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void bindFields(FieldBinder& b) override;
  OrraMembers orraMembers() const override { return OrraMember::UpdateMaterial; }
  void updateMaterial(HostComponent& hc, double time) override;

  static std::span<const FieldRow<DilateErode>> fieldRows();
  static const ClassInfo& classInfo();

 private:
  enum Pass { Horizontal, Vertical, Radial, Blur, Smooth, Final, kPasses };
  void start(HostComponent& hc);
  void sizeTexture(HostComponent& hc, const TexturePtr& t, int width, int height);

  bool started_ = false;
  std::array<Entity*, kPasses> cameras_{};      // the camera entities
  std::array<Material*, kPasses> materials_{};  // none for the final pass
  TexturePtr a_, b_;
  Vec2 working_;
};

}  // namespace fxkit
