/*
 * Two controllers for a blurred background. In AreaLockedBlur, an event writes a corrected value
 * into position, rotation or scale, and the next update copies all three to the entity's
 * transform; the alpha event acts at once on the blur root, the camera and the mix material.
 * GaussianBlurLayer has no events and turns its two fields into a shader macro on every update.
 * Both look up their scene objects in onStart and skip the ones that were not found.
 */
#include "compositing/area_blur.h"

#include <array>
#include <climits>
#include <cmath>
#include <string_view>

#include "foundation/value_lists.h"
#include "foundation/event.h"

namespace fxkit {

namespace {

constexpr std::string_view kPosition = "position";
constexpr std::string_view kRotation = "rotation";
constexpr std::string_view kScale = "scale";
constexpr std::string_view kBlurAlpha = "blurBackgroundAlpha";
// The same four keys that onEvent handles; classInfo declares them from this list, so a new key
// belongs in both places.
constexpr std::array kKeys{kPosition, kRotation, kScale, kBlurAlpha};
// Below it the background is not blurred at all.
constexpr double kBlurOff = 0.001;

constexpr std::string_view kGlowSample = "GLOWSAMPLE";
constexpr std::string_view kHorizontalOnly = "Horizontal";
constexpr std::string_view kVerticalOnly = "Vertical";

}  // namespace

const ClassInfo& AreaLockedBlur::classInfo() {
  static const ClassInfo info = [] {
    FormBClass b;
    for (const char* n : {"position", "rotation", "scale"}) b.fields.push_back({.name = n, .type = "Vector3f"});
    for (const char* n : {"startTime", "endTime", "curTime"}) b.fields.push_back({.name = n, .type = "number"});
    return ClassInfo{.name = "SeekModeScript", .formB = std::move(b), .eventKeys = eventKeysOf(kKeys),
                     .keyKind = event_kind::SetIntensity};
  }();
  return info;
}

void AreaLockedBlur::bindFields(FieldBinder& b) {
  SeekModeBase::bindFields(b);
  b("position", position);
  b("rotation", rotation);
  b("scale", scale);
}

void AreaLockedBlur::onStart(HostComponent& hc) {
  Scene& scene = hc.scene();
  transform_ = hc.entity()->get<Transform>();
  if (Entity* e = scene.find("Camera_entity")) camera_ = e->get<Camera>();
  blurRoot_ = scene.find("Gaussian_Blur_Root");
  mix_ = meshMaterial(scene.find("blurMix"));
  blur(false);
}

// The two settings are opposites: while the blur root is shown, the camera does not clear, so what
// its target already holds stays. Changing one without the other breaks that pairing.
void AreaLockedBlur::blur(bool on) {
  if (blurRoot_) blurRoot_->setVisible(on);
  if (camera_) camera_->apply({.clear = !on});
}

void AreaLockedBlur::onUpdate(HostComponent& hc, double deltaTime) {
  if (hc.authoring()) curTime += deltaTime;
  seekToTime(hc, curTime - startTime);
}

// The time is ignored, since the placement depends on the stored fields alone. While authoring
// with a 200 by 100 input, a position of (1, 2, 3) is applied as (2, -2, 3) and then stored as (1,
// 2, 3) again; without the restore the next seek would start from (2, -2, 3). Rotation needs no
// copy because it is not corrected.
void AreaLockedBlur::seekToTime(HostComponent& hc, double) {
  const Vec3 keptPosition = position, keptScale = scale;
  if (hc.authoring()) {
    // The stored values are corrected as the host's would be, and put back afterwards so that
    // the correction does not pile up from one seek to the next.
    place(hc.scene(), kPosition, Value(position));
    place(hc.scene(), kScale, Value(scale));
  }
  if (transform_) transform_->apply({.position = position, .rotation = rotation, .scale = scale});
  if (hc.authoring()) {
    position = keptPosition;
    scale = keptScale;
  }
}

// True means that the key was recognised, not that a value was stored: a value that is neither a
// vector nor a finite number also gives true and leaves the field as it was.
bool AreaLockedBlur::place(const Scene& scene, std::string_view key, const Value& v) {
  const bool isPosition = key == kPosition, isScale = key == kScale;
  if (!isPosition && !isScale && key != kRotation) return false;
  const std::optional<Vec3> vec = vec3Arg(v);
  const std::optional<double> n = v.asFinite();
  if (!vec && !n) return true;
  if (key == kRotation) {
    rotation = vec ? *vec : Vec3{*n, *n, *n};
    return true;
  }
  // Held as doubles so that w / h keeps its fraction.
  const double w = scene.inputWidth(), h = scene.inputHeight();
  if (!(w > 0 && h > 0)) return true;  // no photo to correct for
  // For a 200 by 100 input, the vector (1, 2, 3) becomes (2, -2, 3) and the single number 1
  // becomes (2, -1, 1). Scale widens x in the same way but keeps the sign of y.
  if (isPosition) {
    if (vec)
      position = {vec->x * w / h, -vec->y, vec->z};
    else
      position = {*n * (w > h ? w / h : h / w), -*n, *n};
  } else {
    scale = vec ? Vec3{vec->x * w / h, vec->y, vec->z} : Vec3{*n * w / h, *n, *n};
  }
  return true;
}

void AreaLockedBlur::onEvent(HostComponent& hc, const Event& e) {
  if (!e.isSetIntensity()) return;
  // place goes first and claims the three transform keys, so only the alpha key gets past this
  // line.
  if (place(hc.scene(), e.key(), e.arg(1)) || !e.keyIs(kBlurAlpha)) return;
  const auto v = e.finite(1);
  if (!v) return;
  // Switching off leaves "u_alpha" at its last value. Exactly 0.001 already counts as on.
  if (*v < kBlurOff) return blur(false);
  blur(true);
  if (mix_) mix_->setFloat("u_alpha", *v);
}

const ClassInfo& GaussianBlurLayer::classInfo() {
  static const ClassInfo info = [] {
    FormBClass b;
    b.fields.push_back({.name = "Intensity", .type = "number"});
    b.fields.push_back({.name = "Blurred_Direction",
                        .type = "string",
                        .options = {"Horizontal and Vertical", "Horizontal", "Vertical"}});
    return ClassInfo{.name = "GaussianBlurLayerScript", .formB = std::move(b), .takesNoKeys = true};
  }();
  return info;
}

void GaussianBlurLayer::bindFields(FieldBinder& b) {
  b("Intensity", Intensity);
  b("Blurred_Direction", Blurred_Direction);
}

void GaussianBlurLayer::onStart(HostComponent& hc) {
  Scene& scene = hc.scene();
  horizontal_ = meshMaterial(scene.findBelow(hc.entity(), "Horizontal_Blur"));
  vertical_ = meshMaterial(scene.findBelow(hc.entity(), "Vertical_Blur"));
}

void GaussianBlurLayer::onUpdate(HostComponent&, double) {
  // NaN counts as no samples; a count past an int's range as the largest.
  const int n = Intensity > 0 ? static_cast<int>(std::min(std::floor(Intensity), double{INT_MAX})) : 0;
  // Any string other than the two single-direction names runs both passes. With an Intensity of
  // 7.9 and "Vertical", the vertical pass gets 7 samples and the horizontal one 0.
  const bool horizontalOnly = Blurred_Direction == kHorizontalOnly;
  const bool verticalOnly = Blurred_Direction == kVerticalOnly;
  if (horizontal_) horizontal_->setMacro(kGlowSample, verticalOnly ? 0 : n);
  if (vertical_) vertical_->setMacro(kGlowSample, horizontalOnly ? 0 : n);
}

}  // namespace fxkit
