/*
 * Drives a chain of camera passes that hand a mask to each other through two shared textures, a_
 * and b_. The horizontal pass writes a_ and the vertical one b_, or the radial pass writes b_
 * alone; blur then writes a_, smooth writes b_, and the last camera draws to the output. Each
 * update works out the sizes, assigns the targets, copies in the component's properties and ends
 * with updateMaterial, which sets uniforms and chooses the visible cameras. updateMaterial relies
 * on the working size and on the lookups made by start, so both must come before it.
 */
#include "compositing/dilate_erode.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace fxkit {

namespace {

// The names of one pass's entities. A row's index is its Pass value, and it also indexes cameras_,
// materials_ and the targets in onUpdate, so a reordering must be made in all of them together.
struct PassEntities {
  std::string_view camera;
  std::string_view renderer;  // empty: the controller draws nothing of its own there
};
// In the order the passes depend on each other, which is the order of the node's cameras.
constexpr std::array<PassEntities, 6> kPassEntities{{
    {"Camera_entity_convolution", "convolution_renderer"},
    {"Camera_entity_convolution_2", "convolution_renderer_2"},
    {"Camera_entity_convolution_3", "convolution_renderer_3"},
    {"Camera_entity_blur", "convolution_blur"},
    {"Camera_entity_smooth", "smooth"},
    {"Camera", ""},
}};

// What the node takes from its own component properties every frame, where the manager's
// attributes arrive.
constexpr std::array<std::string_view, 6> kFromProperties{
    "InputTex", "erode_dilate_kernel_size", "blur_kernel_size", "enable_reverse", "kernelType", "channel"};
// The attributes the manager forwards to it.
constexpr std::array<std::string_view, 3> kAttributeKeys{"erode_dilate_kernel_size", "blur_kernel_size",
                                                         "enable_reverse"};

constexpr double kKernelScale = 8.0;
constexpr double kEdgeSmoothScale = 100.0;
constexpr double kSpill = 0.10;
constexpr double kBaseRadius = 11.125;
constexpr double kNormSize = 240.0;
constexpr double kTextLineNormSize = 60.0;
constexpr double kFullSoftening = 20.0;

}  // namespace

// Falls in a straight line and then stays flat: 0 gives 1, 10 gives 0.75, and 20 or more gives
// 0.5.
double dilateErodeTextureFactor(double blur) {
  return blur >= kFullSoftening ? 0.5 : 1 - 0.5 * blur / kFullSoftening;
}

// An output of 1920 × 1080 has s = 1.5 and so gives 1280 × 720. The test on s comes before the
// divisions, so an empty output never divides by zero.
Vec2 dilateErodeWorkingSize(int width, int height) {
  const double s = std::min(width, height) / kWorkingSide;
  if (s <= 0) return {0, 0};
  return {width / s, height / s};
}

// From a mode of 0.5 up the line count plays no part. Below that, halves round up: 2.5 lines count
// as 3 and give 180, while 0 lines still give 60.
double dilateErodeNormSize(double mode, double textLines) {
  if (mode >= 0.5) return kNormSize;
  return kTextLineNormSize * std::max(1.0, std::floor(textLines + 0.5));
}

std::span<const FieldRow<DilateErode>> DilateErode::fieldRows() {
  using D = DilateErode;
  auto number = [] { return FormBField{.type = "number"}; };
  auto texture = [] { return FormBField{.type = "Texture", .textureSlot = true}; };
  // One table serves both the editor's field list and bindFields, so a field added here reaches
  // both. It is static because the returned span points into it.
  static const FieldRow<D> rows[] = {
      {.name = "erode_dilate_kernel_size", .member = &D::erode_dilate_kernel_size, .editor = number()},
      {.name = "blur_kernel_size", .member = &D::blur_kernel_size, .editor = number()},
      {.name = "enable_reverse", .member = &D::enable_reverse, .editor = number()},
      {.name = "kernelType", .member = &D::kernelType, .editor = number()},
      {.name = "channel", .member = &D::channel, .editor = number()},
      {.name = "mode", .member = &D::mode, .editor = number()},
      {.name = "textLines", .member = &D::textLines, .editor = number()},
      {.name = "inputEdgeSmooth", .member = &D::inputEdgeSmooth, .editor = number()},
      {.name = "InputTex", .member = &D::InputTex, .editor = texture()},
      {.name = "OutputTex", .member = &D::OutputTex, .editor = texture()},
      {.name = "orraSharedRt", .member = &D::orraSharedRt, .editor = FormBField{.type = "Texture[]"}},
  };
  return rows;
}

const ClassInfo& DilateErode::classInfo() {
  static const ClassInfo info{"DilateErode", {}, FormBClass{kScriptComponentType, editorFieldsOf(fieldRows()), {}},
                              eventKeysOf(kAttributeKeys)};
  return info;
}

void DilateErode::bindFields(FieldBinder& b) { bindFieldRows(b, *this, fieldRows()); }

void DilateErode::onStart(HostComponent& hc) { start(hc); }

// Runs from onStart, or from the first update if that comes earlier. Entities that are not found
// stay null, and later code checks for that. The shared textures are resolved here once, while the
// input and output textures are looked up again on each update.
void DilateErode::start(HostComponent& hc) {
  started_ = true;
  Scene& scene = hc.scene();
  for (std::size_t i = 0; i < kPassEntities.size(); ++i) {
    cameras_[i] = scene.findBelow(hc.entity(), kPassEntities[i].camera);
    if (!kPassEntities[i].renderer.empty())
      materials_[i] = rendererMaterial(scene.findBelow(hc.entity(), kPassEntities[i].renderer));
  }
  a_ = orraTexture(scene, orraSharedRt[std::size_t{0}]);
  b_ = orraTexture(scene, orraSharedRt[std::size_t{1}]);
}

void DilateErode::sizeTexture(HostComponent& hc, const TexturePtr& t, int width, int height) {
  if (!t || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return;
  // This runs on every update, so an unchanged size must return before the resize.
  if (t->width() == width && t->height() == height) return;
  RenderTextures& rts = hc.scene().render().renderTextures();
  // Only a texture that the scene's render textures hold under its name is resized; another
  // texture that merely shares the name is left alone.
  if (rts.find(t->name()) == t) rts.resize(*t, width, height);
}

void DilateErode::onUpdate(HostComponent& hc, double deltaTime) {
  Scene& scene = hc.scene();
  TexturePtr out = orraTexture(scene, OutputTex);
  working_ = out ? dilateErodeWorkingSize(out->width(), out->height()) : Vec2{0, 0};
  // A blur size that is not finite counts as 0, which keeps NaN out of the rounding below. For a
  // 1920 × 1080 output and a blur of 10, the working size is 1280 × 720 and the factor 0.75, so a_
  // and b_ become 960 × 540. Without an output both sizes are 0, and sizeTexture leaves the
  // textures as they are.
  const double factor = dilateErodeTextureFactor(std::isfinite(blur_kernel_size) ? blur_kernel_size : 0);
  const int tw = static_cast<int>(std::lround(working_.x * factor));
  const int th = static_cast<int>(std::lround(working_.y * factor));
  // Must precede the sizing, because start is what fills a_ and b_.
  if (!started_) start(hc);
  sizeTexture(hc, a_, tw, th);
  sizeTexture(hc, b_, tw, th);
  if (out) scene.publishTexture(kMattingMaskName, out);
  // Indexed by Pass. The vertical and radial passes both end in b_, so the blur pass finds its
  // input in the same place whichever kernel is in use.
  const std::array<TexturePtr, kPasses> targets{a_, b_, b_, a_, b_, out};
  for (std::size_t i = 0; i < kPasses; ++i)
    if (Camera* c = cameras_[i] ? cameras_[i]->get<Camera>() : nullptr) c->apply({.target = targets[i]});
  // Runs after the sizing and before updateMaterial: a changed blur size reaches the uniforms in
  // this update and the texture sizes in the next. Properties that are not set leave the fields
  // alone.
  for (std::string_view name : kFromProperties)
    if (hc.properties().has(name)) setField(name, hc.properties().get(name));
  updateMaterial(hc, deltaTime);
}

void DilateErode::updateMaterial(HostComponent& hc, double) {
  if (!started_) return;
  Scene& scene = hc.scene();
  Material* const* m = materials_.data();
  // Applies a setting to each listed pass and skips those whose material was not found.
  auto each = [&](std::initializer_list<Pass> passes, auto&& f) {
    for (Pass p : passes)
      if (m[p]) f(*m[p]);
  };
  each({Horizontal, Vertical, Radial}, [&](Material& x) { x.setFloat("kernelSize", erode_dilate_kernel_size / kKernelScale); });
  each({Blur, Smooth}, [&](Material& x) { x.setFloat("inputEdgeSmooth", blur_kernel_size / kEdgeSmoothScale); });
  if (m[Smooth]) {
    m[Smooth]->setFloat("inputSpill", kSpill);
    m[Smooth]->setFloat("enable_reverse", enable_reverse);
  }
  // The offsets are one pixel of the working size, not of the shrunken textures: 1/1280 and 1/720
  // for a 16:9 output. They are 0 when there is no output to measure.
  const bool sized = working_.x > 0 && working_.y > 0;
  each({Blur, Smooth}, [&](Material& x) {
    x.setFloat("widthOffset", sized ? 1 / working_.x : 0);
    x.setFloat("heightOffset", sized ? 1 / working_.y : 0);
  });
  each({Horizontal, Vertical, Radial, Blur}, [&](Material& x) { x.setFloat("channel", channel); });
  TexturePtr in = orraTexture(scene, InputTex);
  if (m[Horizontal]) m[Horizontal]->setTexture("inputImageTexture", in);
  // The vertical pass gets the horizontal result and also the untouched input.
  if (m[Vertical]) {
    m[Vertical]->setTexture("inputImageTexture", a_);
    m[Vertical]->setTexture("inputImageTexture0", in);
  }
  if (m[Radial]) m[Radial]->setTexture("inputImageTexture", in);
  if (m[Blur]) m[Blur]->setTexture("alphaMapTexture", b_);
  if (m[Smooth]) {
    m[Smooth]->setTexture("smoothMapTexturex", a_);
    m[Smooth]->setTexture("inputImageTexture", b_);
  }
  const double norm = dilateErodeNormSize(mode, textLines);
  each({Horizontal, Vertical, Radial}, [&](Material& x) { x.setFloat("normSize", norm); });
  if (m[Radial]) m[Radial]->setFloat("radius", kBaseRadius - 1);
  auto show = [&](Pass p, bool on) {
    if (cameras_[p]) cameras_[p]->setVisible(on);
  };
  // A kernelType of exactly 0.5 still selects the two-pass kernel.
  const bool radial = kernelType > 0.5;
  show(Horizontal, !radial);
  show(Vertical, !radial);
  show(Radial, radial);
  // With a kernel size of 0 none of the three kernel passes draws, so b_ gets no fresh mask and
  // the blur pass reads the input directly. This has to follow the settings above, which it
  // overrides; they are made again on each call, so a later non-zero size restores the chain.
  if (erode_dilate_kernel_size == 0) {
    for (Pass p : {Horizontal, Vertical, Radial}) show(p, false);
    if (m[Blur]) m[Blur]->setTexture("alphaMapTexture", in);
  }
}

}  // namespace fxkit
