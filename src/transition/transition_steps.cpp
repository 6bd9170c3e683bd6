/*
 * Registers two scripted steps that prepare what a transition reads: its pair of input images and
 * the frame timestamp. Each step works in two stages. The outer lambda checks the JSON when the
 * step is read, so a malformed one fails early, and the action it returns touches the scene when
 * the step runs.
 */
#include "transition/transition_steps.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/texture_trace.h"
#include "transition/linear_transition.h"

namespace fxkit {

void addTransitionSteps(StepRegistry& reg) {
  reg.add("transitionInputs", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"transitionInputs"});
    const JsonAt list = step["transitionInputs"];
    if (list.arraySize() != 2) list.fail("a list of two images: [IMAGE, IMAGE]");
    // Checked and counted now (PNG files decoded), fill images built when the step runs.
    std::vector<DeferredValue> images;
    for (std::size_t i = 0; i < 2; ++i) images.push_back(stepImage(list.at(i), fx.images, true));
    return [images = std::move(images)](StepContext& c) {
      Scene& scene = c.fx.scene();
      constexpr std::array kNames{kTransitionInput0, kTransitionInput1};
      for (std::size_t i = 0; i < 2; ++i) {
        const Value v = images[i].make();
        const ImageBuffer* image = v.asImage();
        // A value that is no image leaves this input as it was, and the loop goes on to the other.
        if (!image) continue;
        // The index only names the texture; kNames, in list order, gives its shared name.
        TexturePtr t = scene.render().textures().create(
            {.name = "transitionInput" + std::to_string(i), .width = image->width, .height = image->height});
        scene.render().textures().driver().upload(*t, rgba8Pixels(*image));
        scene.publishTexture(kNames[i], std::move(t));
      }
    };
  });
  reg.add("timestamp", [](const JsonAt& step, EffectContext&) -> StepAction {
    step.onlyKeys({"timestamp"});
    const double t = step["timestamp"].number();
    return [t](StepContext& c) { c.fx.scene().setTimestamp(t); };
  });
}

}  // namespace fxkit
