#include "tone/algorithm_result_step.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/services/algorithm_graph.h"
#include "foundation/json_box.h"

namespace fxkit {

namespace {
// The input slot a result made to follow a feed waits on: where the matting reads its input.
constexpr int kMattingInputSlot = 1;
constexpr int kMaxAfterFrames = 1000000;
}  // namespace

void addAlgorithmResultStep(StepRegistry& reg) {
  // {"algorithmResult": {"node": "structqk_0", "images": {"StereoH_image": {"$image": ...}}}}:
  // from this step on, entry 0 of the node's result for this effect holds these images.
  reg.add("algorithmResult", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"algorithmResult"});
    JsonAt at = step["algorithmResult"];
    at.onlyKeys({"node", "images", "box", "afterFrames"});
    JsonAt nodeAt = at["node"];
    std::string node = nodeAt.text();
    if (node.empty()) nodeAt.fail("a node name that is not empty");
    // Checked and counted now (PNG files decoded), fill images built when the step runs.
    std::vector<std::pair<std::string, DeferredValue>> deferred;
    JsonAt images = at["images"];
    for (const auto& [name, json] : images.object()) {
      JsonAt imageAt = images[name.c_str()];
      // A result with a box is a matting result: its mask must have pixels.
      deferred.emplace_back(name, stepImage(imageAt, fx.images, at.has("box")));
    }
    std::optional<Box> box;
    if (auto b = at.opt("box")) box = loadBox(*b);
    std::optional<int> afterFrames;
    if (auto a = at.opt("afterFrames")) {
      afterFrames = a->integer();
      if (*afterFrames < 0 || *afterFrames > kMaxAfterFrames) a->fail("a frame count from 0 to 1000000");
      AlgorithmGraph& graph = algorithmGraph(fx.scene());
      if (!graph.ticked) {
        graph.ticked = true;
        fx.addFrameStage(EffectContext::FramePhase::Timers, [&graph](double) { graph.tick(); });
      }
    }
    return [node, deferred = std::move(deferred), box, afterFrames](StepContext& c) {
      AlgorithmResult result;
      for (const auto& [name, image] : deferred)
        result.images.emplace(name, image.make().sharedImage());  // a PNG's: the one read at load
      result.box = box;
      Scene& scene = c.fx.scene();
      AlgorithmGraph& graph = algorithmGraph(scene);
      if (afterFrames)
        graph.setResultAfterFeed(scene.effectName, node, 0, std::move(result), kMattingInputSlot, *afterFrames);
      else
        graph.setResult(scene.effectName, node, 0, result);
    };
  });
}

}  // namespace fxkit
