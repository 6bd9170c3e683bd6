#pragma once
// The matting blend: the photo blended through the host's mask ("segMask"). The current member
// binds the mask as it came while the dilate-erode adjustments are neutral and the processed
// "#MattingMask" otherwise; the older member always binds the host's mask.
#include <optional>

#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

// What both members share: the material, the texture that holds the host's mask, and the
// blend mode and preview colour.
class MattingBlendBase : public Controller {
 protected:
  explicit MattingBlendBase(HookSet hooks) : Controller(hooks) {}
  // Takes the own entity's mesh material and makes the mask texture.
  void takeMaterial(HostComponent& hc);
  // Copies a usable image into the mask texture; logs and keeps the mask otherwise.
  void copyMask(HostComponent& hc, const Value& image);
  // "blend_mode" and "preview_color"; true when the key was one of them.
  bool blendEvent(HostComponent& hc, const Event& e);
  // Logs a value of `key` that cannot be used; what was set before stays.
  static void refuse(HostComponent& hc, std::string_view key, std::string_view wanted, const Value& v);

  Material* material_ = nullptr;
  TexturePtr mask_;
};

class MattingBlend : public MattingBlendBase {
 public:
  MattingBlend() : MattingBlendBase(hooksOf<MattingBlend>()) {}
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();

  // The three adjustments as last sent; none is neutral until its event arrives.
  bool neutral() const;

 private:
  std::optional<double> kernel_, blur_, reverse_;
};

class MattingBlendLegacy : public MattingBlendBase {
 public:
  MattingBlendLegacy() : MattingBlendBase(hooksOf<MattingBlendLegacy>()) {}
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent&, double) override {}  // defined, and empty, as in its package
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();
};

}  // namespace fxkit
