/*
 * Carries slider values from events to materials, with one controller class per job. ShadowBridge
 * and ShadowHighlightCurves follow the same path: onStart finds the material and its parameter
 * ids, onEvent stores the slider value, and onUpdate computes what the shader needs from the
 * stored value each frame. ShadowBlurPyramid takes no slider; it resizes its textures and sets the
 * box filters when the input size changes. Until onStart has found a material, the writes are
 * skipped. addShadowsHighlightsModules registers the classes, with one module for each row of
 * kBridgeMembers.
 */
#include "tone/shadows_highlights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/host_component.h"
#include "foundation/tone_math.h"

namespace fxkit {

namespace {

constexpr const char* kBridgePass = "cameraAdjust";
constexpr const char* kCurvesPass = "HighlightShadow";
constexpr const char* kShadowKey = "shadow_intensity";
constexpr const char* kHighlightKey = "highlight_intensity";
// A slider at 0.5 is kept as 50; shadowFactors multiplies by 0.01 to undo this.
constexpr double kSliderScale = 100;
constexpr double kPyramidScale = 0.1;
constexpr const char* kMidTexKey = "midTex";
constexpr const char* kBoxFilter = "boxFilter_";
// Both ends are included, so the filters are "boxFilter_2" to "boxFilter_7".
constexpr int kFirstBoxFilter = 2, kLastBoxFilter = 7;

// The table's textures under "midTex1" to "midTex<count>", in that order. Walks the table
// rather than the count, which comes from the package and may be anything.
std::vector<TexturePtr> midTextures(const KeyValueTable& table, const Scene& scene, int count) {
  // Each texture is kept with its number, because the order of the table need not be numeric: as
  // text, "midTex10" comes before "midTex2". With a count of 3 and the keys "midTex3", "midTex1"
  // and "midTex12", the result is textures 1 and 3. Gaps close up, so a position in the result is
  // not the number in the key.
  std::vector<std::pair<int, TexturePtr>> found;
  const std::string_view prefix = kMidTexKey;
  for (const auto& [key, value] : table.entries) {
    // At most nine digits are let through, so std::stoi below cannot overflow: 999999999 fits a
    // 32-bit int.
    if (!key.starts_with(prefix) || key.size() == prefix.size() || key.size() > prefix.size() + 9)
      continue;
    const std::string digits = key.substr(prefix.size());
    // Refusing a leading zero rules out number 0 and keeps "midTex01" from counting as a second
    // "midTex1".
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') continue;
    const int i = std::stoi(digits);
    const TextureRef* ref = value.asTexture();
    TexturePtr t = ref ? scene.renderTextures().find(ref->name) : nullptr;
    if (i <= count && t) found.emplace_back(i, std::move(t));
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TexturePtr> out;
  for (auto& [i, t] : found) out.push_back(std::move(t));
  return out;
}

// The curves' sliders; the reset command zeroes both.
struct CurvesKey {
  std::string_view key;
  double ShadowHighlightCurves::*field;
};
constexpr std::array kCurvesKeys{
    CurvesKey{kShadowKey, &ShadowHighlightCurves::shadow},
    CurvesKey{kHighlightKey, &ShadowHighlightCurves::highlight},
};

// Each ShadowBridge keeps a reference to its row, and infoOf finds the row's index from its
// address. Members must therefore be passed as elements of this array, never as copies.
constexpr std::array kBridgeMembers{
    ShadowBridgeMember{"shadows-v1", "intensity", "", false},
    ShadowBridgeMember{"shadows-highlights-v2", kShadowKey, kHighlightKey, true},
};

}  // namespace

std::span<const ShadowBridgeMember> shadowBridgeMembers() {
  return kBridgeMembers;
}

ShadowFactors shadowFactors(double shadow) {
  // The eighth power keeps the factors tiny until the slider nears its end. At 100, x is 1 and the
  // factors are 0.3, 0 and -0.12; at 50, x is about 0.0039 and lf about 0.0012. At -100 the other
  // branch gives 0.5, 0.06 and 0.1.
  const double x = std::pow(std::abs(shadow * 0.01), 8);
  if (shadow >= 0) return {0.3 * x, 0, -0.12 * x};
  return {0.5 * x, 0.06 * x, 0.1 * x};
}

ShadowBridge::ShadowBridge(const ShadowBridgeMember& member)
    : Controller(hooksOf<ShadowBridge>()), member_(member) {}

const ClassInfo& ShadowBridge::infoOf(const ShadowBridgeMember& member) {
  // Built once, in the order of kBridgeMembers, so that the index of a member is also the index of
  // its info. Being static, the returned reference stays valid.
  static const auto infos = [] {
    std::array<ClassInfo, kBridgeMembers.size()> out;
    for (std::size_t i = 0; i < kBridgeMembers.size(); ++i) {
      const ShadowBridgeMember& m = kBridgeMembers[i];
      std::vector<std::string> keys{std::string(m.shadowKey)};
      if (!m.highlightKey.empty()) keys.emplace_back(m.highlightKey);
      if (m.resets) keys.emplace_back(kResetKey);
      out[i] = ClassInfo{"ImageBusinessSlider", {}, {}, std::move(keys)};
    }
    return out;
  }();
  return infos[&member - kBridgeMembers.data()];
}

void ShadowBridge::bindFields(FieldBinder& b) {
  b("shadow", shadow);
  if (!member_.highlightKey.empty()) b("highlight", highlight);
}

void ShadowBridge::onStart(HostComponent& hc) {
  material_ = rendererMaterial(hc.scene().find(kBridgePass));
  // Without the entity or its material the ids stay 0, which is harmless because write() does
  // nothing when there is no material.
  if (material_) {
    shadowId_ = material_->param("shadow");
    highlightId_ = material_->param("highlight");
    lfId_ = material_->param("lf");
    sf1Id_ = material_->param("sf1");
    sf2Id_ = material_->param("sf2");
  }
  // A member that does not reset keeps the shadow it has, and the next update derives the factors
  // from it.
  if (!member_.resets) return;
  shadow = 0;
  highlight = 0;
  write(shadowId_, 0);
  write(highlightId_, 0);
}

void ShadowBridge::onEvent(HostComponent&, const Event& e) {
  // Returns after handling the reset, so the same event is not also read as a slider change. The
  // three factors are zeroed at once instead of waiting for the next update.
  if (member_.resets && isResetCommand(e)) {
    shadow = 0;
    highlight = 0;
    for (ParamId id : {highlightId_, shadowId_, lfId_, sf1Id_, sf2Id_}) write(id, 0);
    return;
  }
  if (!e.isSetIntensity()) return;
  const auto v = e.finite(1);
  // A value that is missing or not finite leaves the slider where it was.
  if (!v) return;
  if (e.keyIs(member_.shadowKey)) {
    shadow = *v * kSliderScale;
    write(shadowId_, shadow);
  } else if (e.keyIs(member_.highlightKey)) {
    highlight = *v * kSliderScale;
    write(highlightId_, highlight);
  }
}

// Derived from the field on every frame, so the factors follow `shadow` however it was set.
void ShadowBridge::onUpdate(HostComponent&, double) {
  const ShadowFactors f = shadowFactors(shadow);
  write(lfId_, f.lf);
  write(sf1Id_, f.sf1);
  write(sf2Id_, f.sf2);
}

namespace {
// The textures the pyramid takes at start, as the package stores them: "midTex1" to
// "midTex<renderTextureNum>" in the entity's table, each a render texture of the package.
std::vector<std::string> checkPyramidTable(const ValueMap& stored, const Entity& entity) {
  auto it = stored.find("renderTextureNum");
  const std::optional<double> count = it == stored.end() ? std::nullopt : it->second.asFinite();
  // A count that is absent, not finite or below 1 asks for no textures, so there is nothing to
  // check.
  if (!count || *count < 1) return {};
  const auto* table = entity.get<KeyValueTable>();
  std::vector<std::string> faults;
  // The count stays a double, so a huge one is never squeezed into an int. Stopping at the first
  // missing key bounds the loop by the table: a count of a billion over three textures ends at
  // "midTex4" with one message. A key that exists but names no render texture does not stop it, so
  // those are all listed.
  for (int i = 1; i <= *count; ++i) {
    const std::string key = kMidTexKey + std::to_string(i);
    if (!table || !table->has(key)) {
      faults.push_back("renderTextureNum " + std::to_string(static_cast<long long>(*count)) +
                       " is larger than the entity's table, which has no \"" + key + "\"");
      break;
    }
    const TextureRef* ref = table->get(key).asTexture();
    if (!ref || !entity.scene()->renderTextures().find(ref->name))
      faults.push_back("the table's \"" + key + "\" is not a render texture of the package");
  }
  return faults;
}
}  // namespace

const ClassInfo& ShadowBlurPyramid::classInfo() {
  static const ClassInfo info = [] {
    FormBClass b;
    for (auto [name, type] : {std::pair{"renderTextureNum", "int"}, std::pair{"windowSize", "int"},
                              std::pair{"blurSize", "number"}, std::pair{"autoPlay", "boolean"},
                              std::pair{"playTime", "number"}, std::pair{"ratio", "number"}})
      b.fields.push_back({name, type, false, {}, false, {}, {}, {}});
    return ClassInfo{.name = "SeekModeScript",
                     .formA = {{"curTime", 0.0, 0.0, 1.0}},
                     .formB = std::move(b),
                     .takesNoKeys = true,
                     .checkStored = checkPyramidTable};
  }();
  return info;
}

void ShadowBlurPyramid::bindFields(FieldBinder& b) {
  SeekModeBase::bindFields(b);
  b("width", width);
  b("height", height);
  b("renderTextureNum", renderTextureNum);
  b("windowSize", windowSize);
  b("blurSize", blurSize);
  b("autoPlay", autoPlay);
  b("playTime", playTime);
  b("ratio", ratio);
}

void ShadowBlurPyramid::onStart(HostComponent& hc) {
  // Zeroed so that the first seek sees a changed size and sets up the textures and filters.
  width = 0;
  height = 0;
  Scene& scene = hc.scene();
  if (const auto* table = hc.entity()->get<KeyValueTable>())
    textures_ = midTextures(*table, scene, renderTextureNum);
  // A filter that is not found stays in the list as null and is skipped on use.
  for (int i = kFirstBoxFilter; i <= kLastBoxFilter; ++i)
    boxFilters_.push_back(meshMaterial(scene.find(kBoxFilter + std::to_string(i))));
}

void ShadowBlurPyramid::onUpdate(HostComponent& hc, double deltaTime) {
  // seekToTime ignores the time it is given, so what differs between the branches is whether
  // curTime advances. It stands still only in the authoring tool with autoPlay off.
  if (autoPlay || !hc.authoring()) {
    curTime += deltaTime;
    seekToTime(hc, curTime - startTime);
  } else {
    seekToTime(hc, playTime);
  }
}

void ShadowBlurPyramid::seekToTime(HostComponent& hc, double) {
  Scene& scene = hc.scene();
  const int w = scene.inputWidth(), h = scene.inputHeight();
  // In the authoring tool the work is redone on each seek, so edits to windowSize or blurSize show
  // at once. Elsewhere such a change reaches the filters only with the next change of size.
  if (w == width && h == height && !hc.authoring()) return;
  width = w;
  height = h;
  // The casts drop the fraction: an input of 1925 by 1085 gives textures of 192 by 108.
  for (const TexturePtr& t : textures_)
    scene.renderTextures().resize(*t, static_cast<int>(w * kPyramidScale),
                                  static_cast<int>(h * kPyramidScale));
  for (Material* m : boxFilters_) {
    if (!m) continue;
    m->setMacro("blur_Num", windowSize);
    m->setFloat("u_blurSize", blurSize);
  }
}

const ClassInfo& ShadowHighlightCurves::classInfo() {
  static const ClassInfo info = [] {
    FormBClass b;
    for (const char* name : {"shadow", "highlight"})
      b.fields.push_back({name, "number", false, std::pair{-1.0, 1.0}, true, {}, name, {}});
    return ClassInfo{
        "ScriptComp", {}, std::move(b), eventKeysOf(kCurvesKeys, {kResetKey})};
  }();
  return info;
}

void ShadowHighlightCurves::bindFields(FieldBinder& b) {
  b("shadow", shadow);
  b("highlight", highlight);
}

void ShadowHighlightCurves::onStart(HostComponent& hc) {
  // Stored editor values are not the photo's: every effect starts neutral.
  shadow = 0;
  highlight = 0;
  // Looked up after the sliders are zeroed, so they are neutral even when the pass is missing.
  material_ = meshMaterial(hc.scene().find(kCurvesPass));
  if (!material_) return;
  saId_ = material_->param("SA");
  haId_ = material_->param("HA");
}

void ShadowHighlightCurves::onEvent(HostComponent&, const Event& e) {
  // Nothing is written to the material here; the next onUpdate sends the exponents for the zeroed
  // sliders.
  if (isResetCommand(e)) {
    shadow = 0;
    highlight = 0;
    return;
  }
  if (!e.isSetIntensity()) return;
  const auto v = e.finite(1);
  if (!v) return;
  // Stored as received, without the factor of 100 that ShadowBridge applies. A key that matches no
  // row changes nothing.
  for (const CurvesKey& k : kCurvesKeys)
    if (e.keyIs(k.key)) this->*k.field = *v;
}

void ShadowHighlightCurves::onUpdate(HostComponent&, double) {
  // The parameter ids are only looked up together with a material, so they mean nothing without
  // one.
  if (!material_) return;
  material_->setFloat(saId_, shadowExponent(shadow));
  material_->setFloat(haId_, highlightExponent(highlight));
}

void addShadowsHighlightsModules(ModuleRegistry& reg) {
  for (const ShadowBridgeMember& m : kBridgeMembers) {
    ModuleDef def{"tone/" + std::string(m.id), {}, {}};
    const ClassInfo& info = ShadowBridge::infoOf(m);
    // The factory keeps a reference to the row and may run long after this function returns. That
    // works because `m` refers to an element of the static array; a loop over copies would leave
    // it dangling.
    def.classes.push_back(classEntry<ShadowBridge>(info, [&m] { return std::make_unique<ShadowBridge>(m); }));
    reg.add(std::move(def));
  }
  reg.add(classModule<ShadowBlurPyramid>("tone/shadows-highlights-v2-blur"));
  reg.add(classModule<ShadowHighlightCurves>("tone/shadows-highlights-v3"));
}

}  // namespace fxkit
