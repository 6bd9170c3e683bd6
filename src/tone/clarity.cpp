/*
 * Steers the passes and render textures of an image pyramid from the size of the input. onStart
 * looks up materials and cameras by entity name and records the texture sizes; onEvent only stores
 * the slider; onUpdate derives the level count, writes flags and tuning values, then calls restore
 * or shrink for each level. Those two share the scale remembered per camera, so a texture is
 * resized only when its level goes in or out of use or when the input size changes the shrunken
 * scale.
 */
#include "tone/clarity.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/render_textures.h"
#include "foundation/event.h"

namespace fxkit {

namespace {
constexpr std::string_view kSliderKey = "intensity";
constexpr int kTunedLevels = 7;                         // levels 0 to 6 take the tuning values
constexpr double kShrunkSide = 10, kShrunkUpSide = 20;  // pixels

// A missing entity gives null instead of an error, which shrink and restore test for, so a scene
// may lack some of the cameras.
Camera* cameraOf(const Scene& scene, const std::string& entity) {
  const Entity* e = scene.find(entity);
  return e ? e->get<Camera>() : nullptr;
}
}  // namespace

int clarityLevels(int width, int height) {
  const int shorter = std::min(width, height);
  // The logarithm of 0 is minus infinity, and converting that to int is undefined, so such sizes
  // must leave before the computation.
  if (shorter <= 0) return 1;
  // A shorter side of 50 has a logarithm of about 5.64, rounded up to 6, which gives 7 levels. A
  // side of 1000 would give 11 and is cut to 8.
  const double log2 = std::log(shorter) / std::log(2.0);
  return std::min(kClarityLevels, static_cast<int>(std::ceil(log2)) + 1);
}

std::span<const FieldRow<Clarity>> Clarity::fieldRows() {
  static const FormBField number{.type = "number"};
  static const FieldRow<Clarity> rows[] = {
      {.name = "fact", .member = &Clarity::fact, .editor = number},
      {.name = "sigma", .member = &Clarity::sigma, .editor = number},
      {.name = "sat_ratio", .member = &Clarity::sat_ratio, .editor = number},
      {.name = "intensity", .member = &Clarity::intensity, .editor = number},
      {.name = "resOffset", .member = &Clarity::resOffset, .editor = number},
      {.name = "nlevel", .member = &Clarity::nlevel},
      {.name = "sharpIntensity", .member = &Clarity::sharpIntensity},
  };
  return rows;
}

const ClassInfo& Clarity::classInfo() {
  static const ClassInfo info{"SeekModeScript",
                              {},
                              FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
                              {std::string(kSliderKey)}};
  return info;
}

void Clarity::bindFields(FieldBinder& b) {
  bindFieldRows(b, *this, fieldRows());
}

void Clarity::onStart(HostComponent& hc) {
  const Scene& scene = hc.scene();
  for (int i = 0; i < kClarityLevels; ++i) {
    Level& l = levels_[i];
    const std::string n = std::to_string(i);
    // Parameter ids are fetched only from a material that was found; onUpdate tests the same
    // pointer before it uses them.
    if ((l.pass = meshMaterial(scene.find("PassPyr" + n)))) {
      l.subFlag = l.pass->param("subFlag");
      l.fact = l.pass->param("fact");
      l.sigma = l.pass->param("sigma");
      l.resOffset = l.pass->param("resOffset");
    }
    if (i > 0 && (l.add = meshMaterial(scene.find("PassPyr" + n + "Add"))))
      l.addFlag = l.add->param("addFlag");
    l.main.camera = cameraOf(scene, "CameraPyr" + n);
    // Level 0 is the exception in the naming: its middle camera is "CameraValue", and it has
    // neither an add pass nor a midUp camera, whose pointers stay null.
    l.mid.camera = cameraOf(scene, i == 0 ? "CameraValue" : "CameraPyr" + n + "Mid");
    if (i > 0) l.midUp.camera = cameraOf(scene, "CameraPyr" + n + "MidUp");
    for (ShrunkCamera* c : {&l.main, &l.mid, &l.midUp})
      if (c->camera && c->camera->renderTarget) {
        const Texture& t = *c->camera->renderTarget;
        // These sizes have to be read before the first shrink. Afterwards the texture would report
        // its shrunken size, and restore could not bring back the declared one.
        c->declaredScale = scene.render().renderTextures().relativeSize(t);
        c->declaredWidth = t.width();
        c->declaredHeight = t.height();
      }
  }
  if ((final_ = meshMaterial(scene.find("PassFinal")))) {
    finalLevels_ = final_->param("nlevel");
    finalIntensity_ = final_->param("intensity");
  }
  if ((saturation_ = meshMaterial(scene.find("PassSaturation"))))
    satRatio_ = saturation_->param("sat_ratio");
}

void Clarity::onEvent(HostComponent&, const Event& e) {
  if (auto v = setIntensityValue(e, kSliderKey)) sharpIntensity = *v;
}

void Clarity::shrink(Scene& scene, ShrunkCamera& c, Vec2 scale) {
  if (!c.camera || !c.camera->renderTarget || (c.scale.x == scale.x && c.scale.y == scale.y))
    return;
  // The remembered scale starts at -1, which no shrunken scale equals, so the first call for a
  // camera gets through the test above and later calls with the same scale stop there.
  c.scale = scale;
  scene.render().renderTextures().setRelativeSize(*c.camera->renderTarget, scale);
}

void Clarity::restore(Scene& scene, ShrunkCamera& c) {
  // A negative scale means the texture still has its declared size, so a level that stays in use
  // costs no resize.
  if (!c.camera || !c.camera->renderTarget || c.scale.x < 0) return;
  // Putting the mark back lets a later shrink act again, even with the same scale as last time.
  c.scale = {-1, -1};
  if (c.declaredScale)
    scene.render().renderTextures().setRelativeSize(*c.camera->renderTarget, *c.declaredScale);
  else
    scene.render().renderTextures().resize(*c.camera->renderTarget, c.declaredWidth, c.declaredHeight);
}

void Clarity::onUpdate(HostComponent& hc, double) {
  Scene& scene = hc.scene();
  const int w = scene.inputWidth(), h = scene.inputHeight();
  const int n = clarityLevels(w, h);
  // With 7 levels in use, subFlag is 1 for levels 0 to 5, 0 for level 6, the last one, and not
  // written for level 7.
  nlevel = n;
  // Levels above the last one used keep their flag.
  for (int i = 0; i < n; ++i)
    if (Level& l = levels_[i]; l.pass) l.pass->setFloat(l.subFlag, i < n - 1 ? 1 : 0);
  // The tuning values go to these levels whether or not the photo uses them, so a level that comes
  // into use already has current ones.
  for (int i = 0; i < kTunedLevels; ++i) {
    Level& l = levels_[i];
    if (!l.pass) continue;
    l.pass->setFloat(l.fact, fact);
    l.pass->setFloat(l.sigma, sigma);
    l.pass->setFloat(l.resOffset, resOffset);
  }
  for (int i = 1; i < kClarityLevels; ++i)
    if (Level& l = levels_[i]; l.add) l.add->setFloat(l.addFlag, i <= n ? 1 : 0);
  if (final_) {
    final_->setFloat(finalLevels_, nlevel);
    final_->setFloat(finalIntensity_, intensity * sharpIntensity);
  }
  if (saturation_) saturation_->setFloat(satRatio_, sat_ratio);
  // The levels the photo does not need render a few pixels only.
  const Vec2 small{kShrunkSide / w, kShrunkSide / h}, smallUp{kShrunkUpSide / w, kShrunkUpSide / h};
  // The ones it needs again take back the size their package gave them.
  for (int i = 0; i < kClarityLevels; ++i) {
    Level& l = levels_[i];
    if (i < n) {
      // Restore accepts the null midUp camera of level 0, so the three cameras need no special
      // case here.
      for (ShrunkCamera* c : {&l.main, &l.mid, &l.midUp}) restore(scene, *c);
      continue;
    }
    // An input of 100 by 50 uses 7 levels, so level 7 is shrunk: main and mid get the scale 0.1 by
    // 0.2, which is 10 by 10 pixels, and midUp gets 0.2 by 0.4, which is 20 by 20.
    shrink(scene, l.main, small);
    shrink(scene, l.mid, small);
    shrink(scene, l.midUp, smallUp);
  }
}

}  // namespace fxkit
