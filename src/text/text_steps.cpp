#include "text/text_steps.h"


#include "engine/services/sticker_runtime.h"
#include "foundation/host_component.h"
#include "text/text_package.h"

namespace fxkit {

namespace {

// Refuses the step without component-style controllers; warns when none of them has the hook
// the step calls, since it then changes nothing.
void requireTextControllers(const JsonAt& step, EffectContext& fx, Hook hook) {
  if (!fx.hasControllers())
    step.fail("a step for a package with component-style controllers (this one has none)");
  if (!fx.anyControllerDefines(hook))
    fx.warnings.push_back(step.note("no controller of the package has the " + std::string(hookName(hook)) +
                                    " hook; this step changes nothing"));
}

}  // namespace

void addTextSteps(StepRegistry& reg) {
  // The host sets a text property: onSetProperty(key, value).
  reg.add("textProperty", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"textProperty"});
    const JsonAt at = step["textProperty"];
    if (at.arraySize() != 2) at.fail("[key, value]");
    const std::string key = at.at(0).text();
    Value value = jsonToValue(at.at(1), &fx.images);
    requireTextControllers(step, fx, Hook::SetProperty);
    return [key, value](StepContext& c) {
      c.fx.eachController(Hook::SetProperty,
                          [&](HostComponent&, Controller& ctl) { ctl.onSetProperty(key, value); });
    };
  });
  // The host rewrites the "anim_params" entry of the text controllers' property maps; the
  // controllers read it at their next seek.
  reg.add("animParams", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"animParams"});
    Value value = jsonToValue(step["animParams"], &fx.images);
    requireTextControllers(step, fx, Hook::SetProperty);
    return [value](StepContext& c) {
      c.fx.eachController(Hook::SetProperty, [&](HostComponent& hc, Controller&) {
        hc.properties().set("anim_params", value);
      });
    };
  });
  reg.add("setDuration", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"setDuration"});
    const double d = step["setDuration"].number();
    requireTextControllers(step, fx, Hook::SetDuration);
    return [d](StepContext& c) {
      c.fx.eachController(Hook::SetDuration, [d](HostComponent&, Controller& ctl) { ctl.setDuration(d); });
    };
  });
  reg.add("clear", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"clear"});
    if (!step["clear"].boolean()) step["clear"].fail("true");
    requireTextControllers(step, fx, Hook::Clear);
    return [](StepContext& c) {
      c.fx.eachController(Hook::Clear, [](HostComponent&, Controller& ctl) { ctl.clear(); });
    };
  });
  // The sticker runtime makes a sticker of the description in that module.
  reg.add("sticker", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"sticker"});
    const JsonAt at = step["sticker"];
    const auto* loaded = fx.extension<LoadedStickers>();
    const StickerDescription* d = loaded ? loaded->find(at.text()) : nullptr;
    if (!d) at.fail("a module path listed under the package's \"stickers\"");
    return [d](StepContext& c) { stickerRuntime(c.fx.scene()).make(*d); };
  });
  // The runtime plays an animation of the last sticker made at a time.
  reg.add("stickerPlay", [](const JsonAt& step, EffectContext& fx) -> StepAction {
    step.onlyKeys({"stickerPlay"});
    const JsonAt at = step["stickerPlay"];
    if (at.arraySize() != 2) at.fail("[animation, time]");
    const std::string name = at.at(0).text();
    const double t = at.at(1).number();
    if (!fx.extension<LoadedStickers>()) at.fail("a step for a package with a \"stickers\" section");
    return [name, t](StepContext& c) {
      StickerRuntime& rt = stickerRuntime(c.fx.scene());
      if (rt.stickers().empty()) {
        c.warn("no sticker has been made: nothing plays");
        return;
      }
      if (!rt.play(rt.stickers().back(), name, t))
        c.warn("the last sticker made has no animation \"" + name + "\"");
    };
  });
}

}  // namespace fxkit
