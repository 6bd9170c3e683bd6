/*
 * Draws a stroke from a given texture instead of a generated mesh, using the texture-stroke
 * helpers of GeneratedStroke. Start prepares the stroke and informs the matting node, update and
 * render pass through the helpers, and render adds its one draw as a callback.
 */
#include "brush/recognition_cutout.h"

#include "brush/matting_names.h"
#include "engine/services/algorithm_graph.h"

namespace fxkit {

namespace {
// Each stroke keeps a reference to its row, so the rows must have static storage.
constexpr RecognitionMember kMembers[] = {
    {.id = "recognition-cutout", .blitSource = false},
    {.id = "recognition-cutout-blit", .blitSource = true},
};
// What the matting node is told when a recognition replaces the strokes it followed.
constexpr int kReinitRecognised = 2;
}  // namespace

RecognitionCutoutStroke::RecognitionCutoutStroke(const RecognitionMember& member)
    : GeneratedStroke(kTag), member_(member) {
  cropBackViaMaterial = member.blitSource;
}

const ClassInfo& RecognitionCutoutStroke::classInfo() {
  static const ClassInfo info{"stroke_lua", {}, {}};
  return info;
}

void RecognitionCutoutStroke::onStrokeStart(HostComponent& comp, Stroke& s, StrokeCanvas& canvas) {
  comp.log().trace(kTag, "onStrokeStart()");
  startTextureStroke(comp, s, canvas);
  // Either the generator is absent or unused: this stroke draws its texture only.
  handover.processor = nullptr;
  handover.generator = nullptr;
  if (member_.blitSource) {
    segment.block1.reset();
    segment.block2.reset();
  }
  auto* table = canvas.entity() ? canvas.entity()->get<KeyValueTable>() : nullptr;
  // Without a table neither the step count nor the node is updated, but the stroke is already set
  // up and still draws.
  if (!table) return;
  table->set(matting::kStepCount, -1);
  algorithmGraph(comp.scene()).setNodeInt(matting::kGraph, matting::kNode, matting::kReinit, kReinitRecognised);
}

void RecognitionCutoutStroke::onStrokeUpdate(HostComponent&, double) {
  if (member_.blitSource && handover.blitMaterial) handover.blitMaterial->setTexture("_MainTex", nullptr);
  updateTextureStroke();
}

void RecognitionCutoutStroke::onStrokeRender(HostComponent& comp, const TexturePtr& target) {
  // The callback records only the draw, sub-mesh 0 with pass 0; when it runs is up to
  // renderTextureStroke.
  renderTextureStroke(comp, target, [this] {
    segment.renderCmd->drawMesh(segment.strokeMesh, segment.stModel, handover.renderMaterial, 0, 0);
  });
}

std::span<const RecognitionMember> recognitionMembers() { return kMembers; }

}  // namespace fxkit
