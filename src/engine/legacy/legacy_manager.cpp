/*
 * Keeps face detection entries under text keys and algorithm requirements under feature paths.
 * setFaces writes with the keys that pointsKey and idKey build, so the same two functions find a
 * slot's entries again. Input sizes are not stored: each call asks the scene.
 */
#include "engine/legacy/legacy_manager.h"

#include "engine/scene.h"

namespace fxkit {

std::string DetectionBundle::pointsKey(int slot) {
  return "cv248points_" + std::to_string(slot);
}
std::string DetectionBundle::idKey(int slot) {
  return "cv248id_" + std::to_string(slot);
}

// Null for a missing key and also for one that holds an integer. The pointer leads into the map,
// so erase, clear or setFaces leaves it dangling.
const std::vector<float>* DetectionBundle::floatArray(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : std::get_if<std::vector<float>>(&it->second);
}

std::optional<std::int64_t> DetectionBundle::integer(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (auto i = std::get_if<std::int64_t>(&it->second)) return *i;
  return std::nullopt;
}

void DetectionBundle::setFloatArray(std::string_view key, std::vector<float> values) {
  entries_.insert_or_assign(std::string(key), std::move(values));
}

void DetectionBundle::setInteger(std::string_view key, std::int64_t value) {
  entries_.insert_or_assign(std::string(key), value);
}

void DetectionBundle::erase(std::string_view key) {
  if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

// Clearing first drops entries under other keys too, and leaves no stale slot when fewer faces
// come. For ids {7, 9}, slot 1 gets 496 zeros (2 * 248) and id 9.
void DetectionBundle::setFaces(std::span<const int> ids) {
  clear();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int slot = static_cast<int>(i);
    setFloatArray(pointsKey(slot), std::vector<float>(2 * kLandmarkCount, 0.0f));
    setInteger(idKey(slot), ids[i]);
  }
}

int EffectManager::inputWidth() const {
  return scene_.inputWidth();
}
int EffectManager::inputHeight() const {
  return scene_.inputHeight();
}

// After removeBundle this starts an empty bundle; an existing one keeps its entries.
DetectionBundle& EffectManager::ensureBundle() {
  if (!bundle_) bundle_.emplace();
  return *bundle_;
}

// Binding a path again replaces its requirement, and the binding is kept whether or not the trace
// wants it.
void FullEffectManager::bindAlgorithm(std::string_view absolutePath, std::string_view requirement) {
  bindings_.insert_or_assign(std::string(absolutePath), std::string(requirement));
  if (hub_ && hub_->wants(TraceOp::Feature)) {
    TraceRecord r{"feature", {}};
    r.add("path", absolutePath).add("call", "bindAlgorithm").add("requirement", requirement);
    hub_->emit(r);
  }
}

const std::string* FullEffectManager::binding(std::string_view absolutePath) const {
  auto it = bindings_.find(absolutePath);
  return it == bindings_.end() ? nullptr : &it->second;
}

}  // namespace fxkit
