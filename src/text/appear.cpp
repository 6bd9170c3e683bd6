/*
 * Fades an entity in by a tween from 0 to 1 on its sprite material's "_alpha" or its text's alpha.
 * onStart() creates the tween, seek() and setDuration() pass the engine's time and length on to
 * it, and clear() ends it. An entity with neither component, or with a sprite that has no material
 * and no text, gets no tween, and the other calls then do nothing.
 */
#include "text/appear.h"

#include "engine/services/text_component.h"

namespace fxkit {

namespace {
constexpr double kStartDuration = 0.1;  // holds until the engine sets the real duration

TweenSpec fade(const Entity& e, std::string target, std::string property,
               std::function<void(double)> apply) {
  return {.entity = e.name(),
          .target = std::move(target),
          .property = std::move(property),
          .from = 0.0,
          .to = 1.0,
          .duration = kStartDuration,
          .delay = 0.0,
          .ease = Ease::QuadOut,
          .last = false,
          .apply = std::move(apply)};
}
}  // namespace

const ClassInfo& Appear::classInfo() {
  static const ClassInfo info{.name = "Appear", .takesNoKeys = true};
  return info;
}

void Appear::onStart(HostComponent& hc) {
  Entity& e = *hc.entity();
  auto* sprite = e.get<SpriteRenderer>();
  text_ = e.get<DistanceFieldText>();
  if (!sprite && !text_) return;
  tweens_ = &tweenSystem(hc.scene());
  if (sprite)
    if (Material* m = sprite->material())
      tween_ = tweens_->create(
          fade(e, "material " + m->name(), "_alpha", [m](double v) { m->setFloat("_alpha", v); }));
  // With both, the text's tween is the one driven; the sprite's stays where it was made.
  if (text_)
    tween_ = tweens_->create(
        fade(e, "text", "alpha", [t = text_](double v) { t->alpha = v; }));
}

void Appear::seek(double time) {
  if (tween_) tweens_->setTime(*tween_, time);
}

void Appear::setDuration(double duration) {
  if (tween_) tweens_->setDuration(*tween_, duration);
}

void Appear::clear() {
  if (!tween_) return;
  // Moved to its end first, so the fade is not left part way when the tween goes.
  tweens_->setTime(*tween_, tween_->duration());
  tweens_->clear(tween_);
  // The tween is gone from the system, so the null keeps later seeks and a second clear() away
  // from it.
  tween_ = nullptr;
}

}  // namespace fxkit
