/*
 * Runs the generated stroke for two tools whose log tag and start trace come from one static
 * table. The base class's start calls startMember last, and there the step count and the graph
 * node are set so that the matting starts over.
 */
#include "brush/cutout.h"

#include "brush/matting_names.h"
#include "engine/services/algorithm_graph.h"

namespace fxkit {

namespace {
constexpr CutoutMember kMembers[] = {
    {.id = "cutout-brush", .tag = "KX_EFFECT_TAG Cutout", .traceStart = true},
    {.id = "cutout-eraser", .tag = "KX_EFFECT_TAG", .traceStart = false},
};
}  // namespace

CutoutStroke::CutoutStroke(const CutoutMember& member) : GeneratedStroke(member.tag), member_(member) {}

const ClassInfo& CutoutStroke::classInfo() {
  static const ClassInfo info{"stroke_lua", {}, {}};
  return info;
}

void CutoutStroke::onStrokeStart(HostComponent& comp, Stroke& s, StrokeCanvas& canvas) {
  if (member_.traceStart) comp.log().trace(member_.tag, "onStrokeStart()");
  GeneratedStroke::onStrokeStart(comp, s, canvas);
}

// A manual stroke tells the matting to start afresh; these tools never create the table.
void CutoutStroke::startMember(HostComponent& comp, StrokeCanvas& canvas) {
  auto* table = canvas.entity() ? canvas.entity()->get<KeyValueTable>() : nullptr;
  // Without the table the graph node is left alone too, so both resets happen or neither does.
  if (!table) return;
  table->set(matting::kStepCount, -1);
  algorithmGraph(comp.scene()).setNodeInt(matting::kGraph, matting::kNode, matting::kReinit, 1);
}

std::span<const CutoutMember> cutoutMembers() {
  return kMembers;
}

}  // namespace fxkit
