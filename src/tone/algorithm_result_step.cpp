#include "tone/algorithm_result_step.h"

#include <memory>

#include "engine/algorithm_graph.h"

namespace fxkit {

void addAlgorithmResultStep(StepRegistry& reg) {
  // {"algorithmResult": {"node": "structqk_0", "images": {"StereoH_image": {"$image": ...}}}}:
  // from this step on, entry 0 of the node's result for this effect holds these images.
  reg.add("algorithmResult", [](const JsonAt& step, EffectContext&) -> StepAction {
    step.onlyKeys({"algorithmResult"});
    JsonAt at = step["algorithmResult"];
    at.onlyKeys({"node", "images"});
    JsonAt nodeAt = at["node"];
    std::string node = nodeAt.text();
    if (node.empty()) nodeAt.fail("a node name that is not empty");
    AlgorithmResult result;
    JsonAt images = at["images"];
    for (const auto& [name, json] : images.object()) {
      JsonAt imageAt = images[name.c_str()];
      if (!json.is_object() || json.size() != 1 || !json.contains("$image"))
        imageAt.fail("an image: {\"$image\": ...}");
      Value v = jsonToValue(imageAt);
      result.images.emplace(name, std::make_shared<const ImageBuffer>(*v.asImage()));
    }
    return [node, result](StepContext& c) {
      Scene& scene = c.fx.scene();
      algorithmGraph(scene).setResult(scene.effectName, node, 0, result);
    };
  });
}

}  // namespace fxkit
