#pragma once
// Soft-focus blur: a fixed chain of blur cameras found by what they see, their targets kept at
// a small size chosen by the output's aspect, and the smoothing and sharpening amounts sent to
// the final blend.
#include <vector>

#include "engine/component.h"
#include "engine/render/texture.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

struct BlurSize {
  int width;
  int height;
  friend bool operator==(const BlurSize&, const BlurSize&) = default;
};

// The blur target size for an output of width / height = aspect.
BlurSize blurSizeFor(double aspect);

class SoftFocusBlur : public Controller {
 public:
  SoftFocusBlur() : Controller(hooksOf<SoftFocusBlur>()) {}
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();

  // What start found, for tests.
  const std::vector<TexturePtr>& blurTargets() const { return blurTargets_; }
  const Renderer* finalRenderer() const { return final_; }
  BlurSize currentBlurSize() const { return blurSize_; }

 private:
  void setOffsets(int w, int h);

  std::vector<Renderer*> renderers_;
  std::vector<TexturePtr> blurTargets_;
  Renderer* final_ = nullptr;
  TexturePtr output_;
  int lastWidth_ = 720, lastHeight_ = 1280;
  BlurSize blurSize_{324, 576};
};

}  // namespace fxkit
