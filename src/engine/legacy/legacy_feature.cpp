/*
 * Keeps what each feature was last told and traces it. Setters that take floating-point values
 * first reject NaN and infinity, then store the state, then go through call(), which counts the
 * call and yields a record only while the trace hub is active. A rejected call therefore leaves
 * the old state, the count and the trace as they were. Intensities live in slots addressed by id,
 * and reshape features overlay a per-face copy on them.
 */
#include "engine/legacy/legacy_feature.h"

#include <array>
#include <cmath>

namespace fxkit {

namespace {

// featureKindName indexes the table by enum value, so row i has to hold the kind whose value is i.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < kFeatureKinds.size(); ++i)
    if (kFeatureKinds[i].kind != static_cast<FeatureKind>(i)) return false;
  return true;
}
// Liquefy has the value 3, so the table must have 4 rows; a row added after it stops the build
// until this line names the new last kind.
static_assert(inEnumOrder() && kFeatureKinds.size() == 1 + static_cast<std::size_t>(FeatureKind::Liquefy));

// Looks the key up as a view first, so a std::string is built only when the key is new.
template <class Map, class V>
void keep(Map& m, std::string_view key, V&& value) {
  auto it = m.find(key);
  if (it == m.end())
    m.emplace(std::string(key), std::forward<V>(value));
  else
    it->second = std::forward<V>(value);
}

std::string joined(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size() + 1);
  s.append(a).append("/").append(b);
  return s;
}

Value pointValue(FeaturePoint p) {
  return ValueList{p.x, p.y};
}

}  // namespace

const char* featureKindName(FeatureKind k) {
  return kFeatureKinds[static_cast<std::size_t>(k)].name;
}

std::optional<FeatureKind> featureKindNamed(std::string_view name) {
  for (const FeatureKindName& k : kFeatureKinds)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

Feature::Feature(FeatureKind kind, std::string path, std::string absolutePath,
                 std::string requirement, TraceHub* hub)
    : kind_(kind),
      path_(std::move(path)),
      absolutePath_(std::move(absolutePath)),
      requirement_(std::move(requirement)),
      hub_(hub) {}

TraceRecord Feature::record(const char* name) const {
  TraceRecord r{"feature", {}};
  r.add("path", path_).add("call", name);
  return r;
}

// Without a hub the value is still dropped, only silently.
void Feature::reportNonFinite(std::string_view name, double value) {
  if (hub_) hub_->droppedNonFinite("feature \"" + path_ + "\"", name, numberForMessage(value));
}

bool Feature::finite(std::string_view name, std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) {
      reportNonFinite(name, v);
      return false;
    }
  return true;
}

// An id is the key's index in intensities_, and slots are never removed, so it stays valid as more
// keys arrive. The new slot holds no value: a key that was only resolved still reads back as
// nothing.
IntensityId Feature::intensityId(std::string_view key) {
  if (auto id = findIntensity(key)) return *id;
  const auto id = static_cast<IntensityId>(intensities_.size());
  intensities_.push_back({std::string(key), std::nullopt});
  intensityIds_.emplace(std::string(key), id);
  return id;
}

std::optional<IntensityId> Feature::findIntensity(std::string_view key) const {
  auto it = intensityIds_.find(key);
  if (it == intensityIds_.end()) return std::nullopt;
  return it->second;
}

// The id must come from this feature's own intensityId, since it indexes the slots unchecked.
// emit() uses the hub without a null check, which holds because a record exists only when call()
// found an active hub.
void Feature::emitIntensity(TraceRecord& r, IntensityId id, double value) {
  emit(r.add("key", intensities_[id].key).add("value", value));
}

void Feature::setStatus(int code, bool on) {
  status_[code] = on;
  if (auto r = call("setStatus")) emit(r->add("code", code).add("on", on));
}

// Reads through findIntensity, not intensityId, so asking for an unknown key doesn't create a
// slot.
std::optional<double> Feature::intensity(std::string_view key) const {
  auto id = findIntensity(key);
  return id ? intensities_[*id].value : std::nullopt;
}

std::optional<bool> Feature::status(int code) const {
  auto it = status_.find(code);
  if (it == status_.end()) return std::nullopt;
  return it->second;
}

void GeneralEffectFeature::setUniform(std::string_view pass, int uniformType, std::string_view name,
                                      double value) {
  if (!finite(name, {value})) return;
  keep(uniforms_, joined(pass, name), Uniform{uniformType, value});
  if (auto r = call("setUniform"))
    emit(
        r->add("pass", pass).add("uniformType", uniformType).add("name", name).add("value", value));
}

std::optional<GeneralEffectFeature::Uniform> GeneralEffectFeature::uniform(
    std::string_view pass, std::string_view name) const {
  auto it = uniforms_.find(joined(pass, name));
  if (it == uniforms_.end()) return std::nullopt;
  return it->second;
}

// One non-finite entry rejects the whole list, and the opacities kept earlier for the key stay.
void FaceMakeupFeature::setOpacity(std::string_view key, const FloatVector& perFace) {
  for (double v : perFace)
    if (!finite(key, {v})) return;
  keep(opacities_, key, perFace);
  if (auto r = call("setOpacity")) {
    ValueList values(perFace.begin(), perFace.end());
    emit(r->add("key", key).add("value", std::move(values)));
  }
}

void FaceMakeupFeature::setUniform(std::string_view key, std::string_view name, double value) {
  if (!finite(name, {value})) return;
  keep(uniforms_, joined(key, name), value);
  if (auto r = call("setUniform")) emit(r->add("key", key).add("name", name).add("value", value));
}

// The pointer refers to the kept list itself, so a later setOpacity for the same key changes what
// it shows.
const FloatVector* FaceMakeupFeature::opacity(std::string_view key) const {
  auto it = opacities_.find(key);
  return it == opacities_.end() ? nullptr : &it->second;
}

std::optional<double> FaceMakeupFeature::uniform(std::string_view key,
                                                 std::string_view name) const {
  auto it = uniforms_.find(joined(key, name));
  if (it == uniforms_.end()) return std::nullopt;
  return it->second;
}

// The base is built first with no slots, so the face-id key takes id 0 and is known before any
// write can arrive.
ReshapeFeature::ReshapeFeature(FeatureKind kind, std::string path, std::string absolutePath,
                               std::string requirement, TraceHub* hub)
    : Feature(kind, std::move(path), std::move(absolutePath), std::move(requirement), hub),
      faceIdKey_(intensityId(kFaceIdKey)) {}

// The base slot is written in every case, so intensity() gives the latest value whatever the face.
// Writing face id 7 and then 0.5 to id 2 grows that face's list to 3 entries and sets the last;
// the first two stay empty. After an id such as 7.5 no face is selected, and later values reach
// the base slot only.
void ReshapeFeature::keepIntensity(IntensityId id, double value) {
  Feature::keepIntensity(id, value);
  if (id == faceIdKey_) {
    // Ids arrive as intensities; only a whole number in range names a face.
    face_ = nullptr;
    // The strict bound lets 2147483647 through and stops 2147483648, so the cast to int is
    // defined. Map nodes don't move, so face_ stays valid when other faces are added.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 2147483648.0)
      face_ = &perFace_[static_cast<int>(value)];
    return;
  }
  if (!face_) return;
  if (face_->size() <= id) face_->resize(id + 1);
  (*face_)[id] = value;
}

// A face's list reaches only as far as the highest id written for it, so a key with a larger id
// has no entry there.
std::optional<double> ReshapeFeature::faceIntensity(int faceId, std::string_view key) const {
  auto f = perFace_.find(faceId);
  auto id = findIntensity(key);
  if (f == perFace_.end() || !id || *id >= f->second.size()) return std::nullopt;
  return f->second[*id];
}

void LiquefyFeature::setTouchSegment(FeaturePoint from, FeaturePoint to) {
  if (!finite("touchSegment", {from.x, from.y, to.x, to.y})) return;
  // Dropping the oldest before the push keeps the deque at kKeptSegments or fewer.
  if (segments_.size() == kKeptSegments) segments_.pop_front();
  segments_.push_back({from, to});
  if (auto r = call("setTouchSegment"))
    emit(r->add("from", pointValue(from)).add("to", pointValue(to)));
}

namespace {
// The kind comes from the class itself, so kind() agrees with the type that featureCast casts to.
template <class T>
std::unique_ptr<Feature> made(std::string path, std::string absolutePath, std::string requirement,
                              TraceHub* hub) {
  return std::make_unique<T>(T::kKind, std::move(path), std::move(absolutePath),
                             std::move(requirement), hub);
}
}  // namespace

std::unique_ptr<Feature> makeFeature(FeatureKind kind, std::string path, std::string absolutePath,
                                     std::string requirement, TraceHub* hub) {
  // The strings are captured by reference and moved from, so this may run only once per
  // makeFeature call; the switch takes a single case.
  auto make = [&]<class T>() {
    return made<T>(std::move(path), std::move(absolutePath), std::move(requirement), hub);
  };
  switch (kind) {
    case FeatureKind::GeneralEffect:
      return make.operator()<GeneralEffectFeature>();
    case FeatureKind::FaceMakeup:
      return make.operator()<FaceMakeupFeature>();
    case FeatureKind::Reshape:
      return make.operator()<ReshapeFeature>();
    case FeatureKind::Liquefy:
      return make.operator()<LiquefyFeature>();
  }
  // Reached only by a value that is no enumerator.
  return nullptr;
}

}  // namespace fxkit
