#include "tone/algorithm_result_step.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/services/algorithm_graph.h"

namespace fxkit {

void addAlgorithmResultStep(StepRegistry& reg) {
  // {"algorithmResult": {"node": "structqk_0", "images": {"StereoH_image": {"$image": ...}}}}:
  // from this step on, entry 0 of the node's result for this effect holds these images.
  reg.add("algorithmResult", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"algorithmResult"});
    JsonAt at = step["algorithmResult"];
    at.onlyKeys({"node", "images"});
    JsonAt nodeAt = at["node"];
    std::string node = nodeAt.text();
    if (node.empty()) nodeAt.fail("a node name that is not empty");
    // Checked and counted now (PNG files decoded), fill images built when the step runs.
    std::vector<std::pair<std::string, DeferredValue>> deferred;
    JsonAt images = at["images"];
    for (const auto& [name, json] : images.object()) {
      JsonAt imageAt = images[name.c_str()];
      if (!json.is_object() || json.size() != 1 || !json.contains("$image"))
        imageAt.fail("an image: {\"$image\": ...}");
      deferred.emplace_back(name, DeferredValue(imageAt, fx.images));
    }
    return [node, deferred = std::move(deferred)](StepContext& c) {
      AlgorithmResult result;
      for (const auto& [name, image] : deferred)
        result.images.emplace(name, image.make().sharedImage());  // a PNG's: the one read at load
      Scene& scene = c.fx.scene();
      algorithmGraph(scene).setResult(scene.effectName, node, 0, result);
    };
  });
}

}  // namespace fxkit
