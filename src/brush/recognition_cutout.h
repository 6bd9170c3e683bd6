#pragma once
// The recognition cutout (class `stroke_lua` of its two packages): a texture stroke that draws
// the recognised object's coverage ("StrokeTexture") into the mask over the stroke's box with
// pass 0 of its brush material, in one frame. At start it tells the interactive matting that a
// recognition came (step counter -1, reinitialise switch 2).
#include <string_view>

#include "brush/stroke_frame.h"
#include "foundation/properties.h"

namespace fxkit {

struct RecognitionMember {
  std::string_view id;  // package role: module "brush/<id>"
  // The blit material takes its source as its own "_MainTex" (cleared every update) rather
  // than in property blocks.
  bool blitSource;
};

class RecognitionCutoutStroke : public GeneratedStroke {
 public:
  static constexpr std::string_view kTag = "KX_EFFECT_TAG CutOut-Recognition";
  explicit RecognitionCutoutStroke(const RecognitionMember& member);
  static const ClassInfo& classInfo();

  void onStrokeStart(HostComponent& comp, Stroke& stroke, StrokeCanvas& canvas) override;
  void onStrokeUpdate(HostComponent& comp, double deltaTime) override;
  void onStrokeRender(HostComponent& comp, const TexturePtr& target) override;
  void onStrokeFinish() override { closeStroke(segment.strokeBBox); }

 private:
  const RecognitionMember& member_;
};

std::span<const RecognitionMember> recognitionMembers();

}  // namespace fxkit
