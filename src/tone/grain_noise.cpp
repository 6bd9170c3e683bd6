/*
 * Runs three noise effects that differ mainly in when they write. The grain controller sets its
 * tiling and two random numbers at start and later passes on only the slider. The first noise
 * controller writes its amounts on the event and the image size on update. The second stores the
 * slider and sends everything on update, with a new seed whenever its time has changed.
 */
#include "tone/grain_noise.h"

#include "engine/services/random_source.h"
#include "foundation/event.h"
#include "foundation/legacy_support.h"
#include "foundation/number_text.h"
#include "tone/grain_tiling.h"

namespace fxkit {

namespace {
constexpr std::string_view kIntensityKey = "intensity";
constexpr std::string_view kNoiseEntity = "noise";
constexpr double kGray = 0.5;

Material* noiseMaterial(HostComponent& hc) {
  return meshMaterial(hc.scene().find(kNoiseEntity));
}
}  // namespace

const ClassInfo& FilmGrain::classInfo() {
  static const ClassInfo info{"Transform", {}, {}, {std::string(kIntensityKey)}};
  return info;
}

void FilmGrain::onStart(HostComponent& hc) {
  material_ = spriteMaterial(hc.entity());
  if (!material_) return;
  Scene& scene = hc.scene();
  // The tiling is computed from the input size at start and is not revisited by the event handler.
  const GrainTiling tiling = grainTiling(scene.inputWidth(), scene.inputHeight());
  material_->setFloat("u_max", tiling.uMax);
  material_->setFloat("v_max", tiling.vMax);
  // Drawn once: the grain stays where it is for the life of the effect.
  RandomSource& random = randomSource(scene);
  // The order of the draws is part of the result: x takes the first number and y the second, so
  // another draw in between would change the grain for a given random sequence.
  const double x = random.uniform();
  const double y = random.uniform();
  material_->setFloat("random_x1", x);
  material_->setFloat("random_y1", y);
}

void FilmGrain::onEvent(HostComponent&, const Event& e) {
  if (!material_) return;
  if (auto v = setIntensityValue(e, kIntensityKey)) material_->setFloat("ratio", *v);
}

const ClassInfo& NoiseV1::classInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}, {std::string(kIntensityKey)}};
  return info;
}

void NoiseV1::bindFields(FieldBinder& b) {
  SeekModeBase::bindFields(b);
  b("width", width);
  b("height", height);
  b("lightNoise", lightNoise);
  b("darkNoise", darkNoise);
}

void NoiseV1::onStart(HostComponent& hc) {
  material_ = noiseMaterial(hc);
  if (material_) grayIns_ = material_->param("grayIns");
}

void NoiseV1::onUpdate(HostComponent& hc, double) {
  seekToTime(hc, curTime - startTime);
}

// The time is ignored, so a seek to another moment writes the same values; only the input size
// makes a difference.
void NoiseV1::seekToTime(HostComponent& hc, double) {
  if (!material_) return;
  const int w = hc.scene().inputWidth(), h = hc.scene().inputHeight();
  if (w != width || h != height) {
    width = w;
    height = h;
    material_->setInt("imageWidth", w);
    material_->setInt("imageHeight", h);
  }
  // Sent on each call through the id resolved in onStart, unlike the size, which is sent by name
  // and only after a change.
  material_->setFloat(grayIns_, kGray);
}

void NoiseV1::onEvent(HostComponent&, const Event& e) {
  if (!material_) return;
  const auto v = setIntensityValue(e, kIntensityKey);
  if (!v) return;
  // The added 1 keeps the amount at 1 when the slider is 0. If lightNoise were 5, a slider of 0.5
  // would give 3.5, rounded down to 3.
  material_->setInt("lightNoise", floorToInt(1 + *v * lightNoise));
  material_->setInt("darkNoise", floorToInt(1 + *v * darkNoise));
}

const ClassInfo& NoiseV2::classInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}, {std::string(kIntensityKey)}};
  return info;
}

void NoiseV2::bindFields(FieldBinder& b) {
  b("intensity", intensity);
  b("ratio", ratio);
  b("seed", seed);
  b("lastTime", lastTime);
  b("curTime", curTime);
}

void NoiseV2::onStart(HostComponent& hc) {
  // The seed belongs to the instance from its creation; it is drawn at the first hook that
  // reaches the engine's random source, unless a stored property value already set it.
  if (!hc.properties().has("seed")) seed = randomSource(hc.scene()).uniform();
  material_ = noiseMaterial(hc);
  if (!material_) return;
  intensity_ = material_->param("Intensity");
  seed_ = material_->param("Seed");
}

void NoiseV2::onUpdate(HostComponent& hc, double) {
  // Repeated updates at the same time keep the seed, and with it the same noise. lastTime must be
  // set along with the draw, or each later update would draw again. This happens before the
  // material test, so numbers are drawn even without a material.
  if (curTime != lastTime) {
    seed = randomSource(hc.scene()).uniform();
    lastTime = curTime;
  }
  if (!material_) return;
  material_->setFloat(intensity_, intensity * ratio);
  material_->setFloat(seed_, seed);
}

void NoiseV2::onEvent(HostComponent&, const Event& e) {
  if (!e.isSetIntensity() || !e.keyIs(kIntensityKey)) return;
  // Needs no material, since the value waits in the field for the next update. Anything that is
  // not a number leaves the old intensity in place.
  if (auto v = numberFromValue(e.arg(1))) intensity = *v;
}

}  // namespace fxkit
