#pragma once
// The inpainting pen (class `stroke_default`): a generated stroke when the stroke's entity
// carries the input processor and the mesh generator, a texture stroke otherwise. A one-pass
// brush material draws each segment straight into the layer; with two passes the coverage is
// accumulated and composited as the cutout brush does, over a restored copy of the layer. A
// stroke restored from a saved context makes no crops.
#include "brush/stroke_frame.h"
#include "foundation/properties.h"

namespace fxkit {

class StrokeDefault : public GeneratedStroke {
 public:
  static constexpr std::string_view kTag = "KX_BRUSH2D_TAG";
  StrokeDefault() : GeneratedStroke(kTag) { quiet = true; }
  static const ClassInfo& classInfo();

  void onStrokeStart(HostComponent& comp, Stroke& stroke, StrokeCanvas& canvas) override;
  void onStrokeUpdate(HostComponent& comp, double deltaTime) override;
  void onStrokeRender(HostComponent& comp, const TexturePtr& target) override;
  void onStrokeFinish() override;
  void bindFields(FieldBinder& b) override;
  void onSubStrokeRender(Stroke& stroke, const TexturePtr& target, int startIndex, int endIndex,
                         bool needCache) override;

 private:
  // No generator: a texture stroke, or a generated one after its finish.
  bool external() const { return handover.generator == nullptr; }
  void recordPenSegment(HostComponent& comp, const TexturePtr& target);
  void drawTexture();

  bool textureStroke_ = false;  // a texture stroke from its start
  int passNum = 1;
  int incUVNum = 0;
};

}  // namespace fxkit
