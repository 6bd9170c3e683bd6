#pragma once
// The cutout brush and the cutout eraser (class `stroke_lua` of their packages): generated
// strokes that reset the shared interactive-matting state at stroke start. What the stroke
// does to the mask is their brush material's business (shaders "cutout_brush" and
// "cutout_eraser").
#include <string_view>

#include "brush/stroke_frame.h"
#include "foundation/module.h"
#include "foundation/properties.h"

namespace fxkit {

struct CutoutMember {
  std::string_view id;   // package role: module "brush/<id>"
  std::string_view tag;  // log tag
  bool traceStart;       // logs "onStrokeStart()" at the trace level
};

class CutoutStroke : public GeneratedStroke {
 public:
  explicit CutoutStroke(const CutoutMember& member);
  void onStrokeStart(HostComponent& comp, Stroke& stroke, StrokeCanvas& canvas) override;
  static const ClassInfo& classInfo();

 protected:
  void startMember(HostComponent& comp, StrokeCanvas& canvas) override;

 private:
  const CutoutMember& member_;
};

// The cutout tools, by package role: modules "brush/<id>".
std::span<const CutoutMember> cutoutMembers();

}  // namespace fxkit
