/*
 * Draws a transition as a chain of passes read from a description, each a quad with its own
 * shaders. onComponentAdded has to deliver the camera before onStart, which hooks a callback to it
 * and calls build. build makes the materials and textures and lets applyStartRule sort uniforms
 * into values set once and FrameBindings renewed on each frame. From then on onUpdate writes the
 * progress into GEProtocolList_, and the callback before rendering calls frame, which renews the
 * bindings and submits the command buffer. The buffer is recorded on the first frame only, so
 * targets must not change after build.
 */
#include "transition/linear_transition.h"

#include <cmath>

#include "engine/assets/image_store.h"
#include "foundation/description_file.h"
#include "foundation/host_component.h"

namespace fxkit {

namespace {

constexpr const char* kUtilsModule = "Utils";
constexpr const char* kCallback = "cameraCallBack";
constexpr std::array kPreviewImages{"image/1.png", "image/2.png"};

// Rounds down, but not below one pixel: 1080 at 0.5 gives 540, while 5 at 0.1 gives 0.5, then 0,
// then 1.
int sideOf(int output, double fraction) {
  return std::max(1, static_cast<int>(std::floor(output * fraction)));
}

}  // namespace

const ClassInfo& LinearTransition::classInfo() {
  static const ClassInfo info{"SadGE", {}, {}};
  return info;
}

// Null for an unknown name. The index test is needed too: build enters a pass in byName_ before it
// appends it to passes_.
Material* LinearTransition::material(const std::string& pass) const {
  auto it = byName_.find(pass);
  return it == byName_.end() || it->second >= passes_.size() ? nullptr : passes_[it->second].material;
}

void LinearTransition::onComponentAdded(HostComponent&, Component& c) {
  if (camera_ || c.kind() != ComponentKind::Camera || !c.entity()) return;
  if (c.entity()->name() == kTransitionCamera) camera_ = static_cast<Camera*>(&c);
}

void LinearTransition::report(HostComponent& hc, const std::string& message) const {
  hc.scene().fault(LogLevel::Error, kTransitionTag, message);
}

void LinearTransition::onStart(HostComponent& hc) {
  Scene& scene = hc.scene();
  Utils = hc.include<TransitionUtils>(kUtilsModule);
  if (!Utils) {
    report(hc, "no module \"" + std::string(kUtilsModule) + "\" beside \"" +
                   (hc.script() ? hc.script()->module : std::string()) + "\": the transition builds nothing");
    return;
  }
  // In the authoring tool the transition previews itself.
  preview_ = Utils->isDebug || hc.authoring();
  // Textures carry no depth here: the output needs nothing for its "no depth" setting.
  commandBuffer_ = std::make_unique<CommandBuffer>("transition");
  recorded_ = false;
  if (!camera_) {
    report(hc, std::string("no camera on an entity named \"") + kTransitionCamera +
                   "\": the transition builds nothing");
    return;
  }
  // Registered before build, so the callback also comes when build has failed; frame then finds
  // passes_ empty and returns.
  hc.registerCameraCallback(kCallback, camera_);
  const double w = scene.inputWidth(), h = scene.inputHeight();
  // Filled before build, because bindings keep pointers to these values; assigning the tables
  // afterwards could leave the pointers dangling.
  GEProtocolList_.byCode = {{200, std::floor(w)}, {201, std::floor(h)}, {300, 1 / w}, {301, 1 / h},
                            {kProgressCode, 0}};
  // Each name that builtinByName in general_effect.cpp accepts needs an entry here: the reader
  // leaves numbers empty for it, and applyStartRule would otherwise read numbers[0] of an empty
  // vector.
  GEProtocolList_.byName = {{"frame", 0}};
  if (!build(hc)) {
    passes_.clear();
    byName_.clear();
  }
}

bool LinearTransition::build(HostComponent& hc) {
  Scene& scene = hc.scene();
  std::vector<std::string> skipped;
  auto fatal = [&](const std::string& m) { report(hc, m + ": the transition builds nothing"); };
  std::optional<GEDescription> d = readDescription(
      scene.assets(), TransitionUtils::path(kGeneralEffectFile, true), fatal,
      [&](const JsonAt& at) { return readGeneralEffect(at, skipped); });
  if (!d) return false;
  // Every shader file first: a description naming one the package lacks builds nothing.
  struct Sources {
    std::string vertex, fragment;
  };
  std::vector<Sources> sources;
  for (const GEPass& p : d->effect) {
    Sources s;
    for (auto [file, text, key] : {std::tuple{&p.vertexShader, &s.vertex, "vertexShader"},
                                   std::tuple{&p.fragmentShader, &s.fragment, "fragmentShader"}}) {
      std::string error;
      std::optional<std::string> t = Utils->file(scene, *file, false, &error);
      if (!t) {
        fatal(p.place + "." + key + ": a shader file of the package (" + error + ")");
        return false;
      }
      *text = std::move(*t);
    }
    sources.push_back(std::move(s));
  }
  // Reached only when every shader file was found, so a fatal message is not followed by messages
  // about single uniforms.
  for (const std::string& m : skipped) report(hc, m);
  description_ = std::move(*d);

  output_ = camera_->renderTarget ? camera_->renderTarget : scene.render().output();
  const int ow = output_->width(), oh = output_->height();
  tmp_ = Utils->renderTexture(scene, "tmp", ow, oh);
  tmp2_ = Utils->renderTexture(scene, "tmp2", ow, oh);
  if (!tmp_ || !tmp2_) {
    report(hc, "no render textures \"tmp\" and \"tmp2\" of " + std::to_string(ow) + " * " +
                   std::to_string(oh) + ": the transition builds nothing");
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    if (!preview_) {
      inputs_[i] = scene.sharedTexture(i == 0 ? kTransitionInput0 : kTransitionInput1);
      continue;
    }
    std::string error;
    inputs_[i] = loadPngAsset(scene.images(), scene.assets(), scene.render().textures(), kPreviewImages[i], &error);
    if (!inputs_[i]) report(hc, std::string("preview image: ") + error);
  }

  passes_.clear();
  byName_.clear();
  for (std::size_t k = 0; k < description_.effect.size(); ++k) {
    const GEPass& p = description_.effect[k];
    // Entered after all earlier passes and before this pass's uniforms are handled, so
    // sourceTarget can find earlier passes and this one, but no later pass.
    byName_.emplace(p.name, k);
    Pass pass;
    pass.number = static_cast<int>(k) + 1;
    pass.material = Utils->material(scene, TransitionUtils::path(p.vertexShader, false), std::move(sources[k].vertex),
                                    TransitionUtils::path(p.fragmentShader, false), std::move(sources[k].fragment),
                                    p.name);
    pass.material->setEntityName(hc.entity()->name());
    passes_.push_back(std::move(pass));
    for (const auto* list : {&p.vUniforms, &p.fUniforms})
      for (const GEUniform& u : *list) applyStartRule(hc, k, u);
  }
  quad_ = Utils->createRectMesh2();
  model_ = Mat4::identity();
  return true;
}

// Handles one uniform of pass k, which must already be in passes_. A fixed value goes to the
// material here and is not sent again; a value that can change adds a FrameBinding, holding the
// parameter id and either a pointer into GEProtocolList_ or the index of an input or source pass.
void LinearTransition::applyStartRule(HostComponent& hc, std::size_t k, const GEUniform& u) {
  Scene& scene = hc.scene();
  Material& m = *passes_[k].material;
  const ParamId id = m.param(u.name);
  auto byName = GEProtocolList_.byName.find(u.name);
  const double* named = byName == GEProtocolList_.byName.end() ? nullptr : &byName->second;
  switch (u.kind) {
    case GEKind::TextureFile: {
      std::string error;
      TexturePtr t = loadPngAsset(scene.images(), scene.assets(), scene.render().textures(),
                                  TransitionUtils::path(u.file, false), &error);
      if (t)
        m.setTexture(id, std::move(t));
      else
        report(hc, u.place + ".data[0]: " + error + "; the uniform is skipped");
      break;
    }
    case GEKind::Int:
      if (named) {
        m.setInt(id, static_cast<int>(*named));
        passes_[k].frame.push_back({u.kind, id, named});
      } else {
        m.setInt(id, static_cast<int>(u.numbers[0]));
      }
      break;
    case GEKind::Float:
      if (named) {
        m.setFloat(id, *named);
        passes_[k].frame.push_back({u.kind, id, named});
      } else {
        m.setFloat(id, u.numbers[0]);
      }
      break;
    case GEKind::Vec2:
      // The reader has checked that numbers is as long as the type needs, so the fixed indices are
      // in range.
      m.setVec2(id, {u.numbers[0], u.numbers[1]});
      break;
    case GEKind::Vec3:
      m.setVec3(id, {u.numbers[0], u.numbers[1], u.numbers[2]});
      break;
    case GEKind::Input:
      passes_[k].frame.push_back({u.kind, id, nullptr, 0});
      break;
    case GEKind::InputByIndex:
      passes_[k].frame.push_back({u.kind, id, nullptr, u.index});
      break;
    case GEKind::BuiltinInt: {
      auto it = GEProtocolList_.byCode.find(u.type);
      if (it == GEProtocolList_.byCode.end())
        report(hc, u.place + ".type: no built-in value " + std::to_string(u.type) +
                       " (200 input width, 201 input height); the uniform is skipped");
      else
        m.setInt(id, static_cast<int>(it->second));
      break;
    }
    case GEKind::PassOutput:
      sourceTarget(hc, k, u, id);
      break;
    case GEKind::Progress:
      // onUpdate writes to this same entry, so the binding sees each new progress without being
      // rebuilt.
      passes_[k].frame.push_back({u.kind, id, &GEProtocolList_.byCode[kProgressCode]});
      break;
  }
}

// Where pass k's type 1000 uniform reads its source from: the ping-pong textures when the
// source is the pass just before at full size, else a texture of the source's own.
void LinearTransition::sourceTarget(HostComponent& hc, std::size_t k, const GEUniform& u, ParamId id) {
  Scene& scene = hc.scene();
  const GEPass& p = description_.effect[k];
  if (k == 0) {
    if (preview_) Utils->log(scene, "ERROR! passId == 1, but use tex 1000");
    report(hc, u.place + ": type 1000 in the first pass, which has no earlier pass to read; the uniform is skipped");
    return;
  }
  if (static_cast<std::size_t>(u.index) >= p.inputEffect.size()) {
    report(hc, u.place + ".inputEffectIndex: an index into \"inputEffect\" (" +
                   std::to_string(p.inputEffect.size()) + " names), not " + std::to_string(u.index) +
                   "; the uniform is skipped");
    return;
  }
  const std::string& sourceName = p.inputEffect[u.index];
  auto found = byName_.find(sourceName);
  if (found == byName_.end() || found->second == k) {
    report(hc, u.place + ".inputEffectIndex: \"inputEffect\" names \"" + sourceName + "\", " +
                   (found == byName_.end() ? "which is no pass before this one" : "this pass itself") +
                   "; the uniform is skipped");
    return;
  }
  const std::size_t s = found->second;
  const GEPass& source = description_.effect[s];
  const bool partial = source.viewportWidth != 1 || source.viewportHeight != 1;
  // The ping-pong pair serves only a reader directly after its source. If pass 2 reads pass 0, s +
  // 1 is 1 and not 2, and pass 0 gets a texture of its own, since an inner pass 2 draws into the
  // same tmp2_ that pass 0 would have used. A partial viewport needs its own texture for its
  // smaller size.
  if (s + 1 != k || partial) {
    const std::string name = source.name + (s + 1 != k ? "Exclusive" : "Viewport");
    TexturePtr t = Utils->renderTexture(scene, name, sideOf(output_->width(), source.viewportWidth),
                                        sideOf(output_->height(), source.viewportHeight), true);
    if (!t) {
      report(hc, u.place + ": no render texture \"" + name + "\"; the uniform is skipped");
      return;
    }
    // This can happen after a nearer reader was bound. frame looks at dedicated when it binds, so
    // pass 1 and pass 2 both follow pass 0 to its new texture.
    passes_[s].dedicated = std::move(t);
  }
  // An index, not a pointer: passes_ still grows while build runs, and growing can move its
  // elements.
  passes_[k].frame.push_back({GEKind::PassOutput, id, nullptr, static_cast<int>(s)});
}

void LinearTransition::onUpdate(HostComponent& hc, double deltaTime) {
  double& progress = GEProtocolList_.byCode[kProgressCode];
  if (!preview_) {
    progress = hc.scene().timestamp();
    return;
  }
  if (std::isfinite(deltaTime)) previewTime_ = std::fmod(previewTime_ + deltaTime, kPreviewPeriod);
  // fmod keeps the sign of its first argument, so a negative delta can leave a negative rest: a
  // quarter period minus half a period gives minus a quarter, which becomes three quarters and a
  // progress of 0.75.
  if (previewTime_ < 0) previewTime_ += kPreviewPeriod;
  progress = previewTime_ / kPreviewPeriod;
}

void LinearTransition::onCameraCallback(std::string_view method, HostComponent& hc, Camera&, int kind) {
  if (method == kCallback && kind == kCameraBeforeRender) frame(hc);
}

void LinearTransition::frame(HostComponent& hc) {
  if (passes_.empty()) return;
  Scene& scene = hc.scene();
  // Reset on every frame, so each pass meets the same textures as when the buffer was recorded.
  pingPong_ = false;
  TexturePtr in0 = scene.sharedTexture(kTransitionInput0), in1 = scene.sharedTexture(kTransitionInput1);
  // Both or neither, so a newly fetched input is not paired with an older one; if one is missing,
  // the previous pair stays, such as the preview images.
  if (in0 && in1) {
    inputs_[0] = std::move(in0);
    inputs_[1] = std::move(in1);
  }
  for (std::size_t k = 0; k < passes_.size(); ++k) {
    Pass& p = passes_[k];
    Material& m = *p.material;
    for (const FrameBinding& b : p.frame) {
      switch (b.kind) {
        case GEKind::Int:
          m.setInt(b.id, static_cast<int>(*b.value));
          break;
        case GEKind::Float:
        case GEKind::Progress:
          m.setFloat(b.id, *b.value);
          break;
        case GEKind::Input:
        case GEKind::InputByIndex:
          if (inputs_[b.index]) m.setTexture(b.id, inputs_[b.index]);
          break;
        case GEKind::PassOutput: {
          const TexturePtr& dedicated = passes_[b.index].dedicated;
          // pingPong_ tells which side the previous pass drew into: pass 0 runs with false and
          // draws into tmp2_, pass 1 runs with true, reads tmp2_ and draws into tmp_, and pass 2
          // reads tmp_.
          m.setTexture(b.id, dedicated ? dedicated : pingPong_ ? tmp2_ : tmp_);
          break;
        }
        default:
          break;
      }
    }
    // The last pass goes to the output before anything else is considered; no pass reads it, since
    // sources are earlier passes.
    const TexturePtr& target = k + 1 == passes_.size() ? output_
                               : p.dedicated           ? p.dedicated
                               : pingPong_             ? tmp_
                                                       : tmp2_;
    // Targets, quad and model stay the same from frame to frame; what changes is set on the
    // materials above, outside this condition.
    if (!recorded_) {
      commandBuffer_->setRenderTarget(target);
      commandBuffer_->clearRenderTarget({0, 0, 0, 0});
      commandBuffer_->drawMesh(quad_, model_, &m, 0, 0);
    }
    // Flipped even after a pass with a dedicated texture, so the side depends on the pass's
    // position alone.
    pingPong_ = !pingPong_;
  }
  recorded_ = true;
  scene.render().submit(*commandBuffer_);
}

}  // namespace fxkit
