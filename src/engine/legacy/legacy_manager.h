#pragma once
// The effect manager of the legacy feature runtime: what the engine reports about the image
// and the device (input size, detection bundle, camera position, male-makeup state) and, in
// its full form, algorithm binding.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/trace.h"

namespace fxkit {

class Scene;

// Face detection results of the current frame, by key. "cv248points_N" holds the landmark
// array of the face in slot N, "cv248id_N" its tracking id.
class DetectionBundle {
 public:
  static std::string pointsKey(int slot);
  static std::string idKey(int slot);
  // Points per face in the landmark arrays the engine fills.
  static constexpr int kLandmarkCount = 248;

  const std::vector<float>* floatArray(std::string_view key) const;
  std::optional<std::int64_t> integer(std::string_view key) const;
  void setFloatArray(std::string_view key, std::vector<float> values);
  void setInteger(std::string_view key, std::int64_t value);
  void erase(std::string_view key);
  void clear() { entries_.clear(); }

  // Replaces the faces: slot i gets a landmark array and tracking id ids[i]; nothing else.
  void setFaces(std::span<const int> ids);

 private:
  std::map<std::string, std::variant<std::vector<float>, std::int64_t>, std::less<>> entries_;
};

class FullEffectManager;

namespace camera_position {
inline constexpr int Front = 0;
inline constexpr int Rear = 1;
}  // namespace camera_position

class EffectManager {
 public:
  explicit EffectManager(const Scene& scene) : scene_(scene) {}
  virtual ~EffectManager() = default;
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  int inputWidth() const;
  int inputHeight() const;
  // The detection bundle, or null when the engine has none.
  DetectionBundle* detectionBundle() { return bundle_ ? &*bundle_ : nullptr; }
  int cameraPosition() const { return cameraPosition_; }
  bool maleMakeup() const { return maleMakeup_; }
  // The cast to the full manager: null when this manager is not one.
  virtual FullEffectManager* asFull() { return nullptr; }

  // What the host reports to the engine.
  void setCameraPosition(int position) { cameraPosition_ = position; }
  void setMaleMakeup(bool on) { maleMakeup_ = on; }
  DetectionBundle& ensureBundle();
  void removeBundle() { bundle_.reset(); }

 private:
  const Scene& scene_;
  std::optional<DetectionBundle> bundle_ = DetectionBundle{};
  int cameraPosition_ = camera_position::Front;
  bool maleMakeup_ = false;
};

class FullEffectManager : public EffectManager {
 public:
  FullEffectManager(const Scene& scene, TraceHub* hub) : EffectManager(scene), hub_(hub) {}
  FullEffectManager* asFull() override { return this; }

  // Binds an algorithm requirement (empty: none) to a feature's absolute path.
  void bindAlgorithm(std::string_view absolutePath, std::string_view requirement);
  // The requirement bound to a path, or null when none was ever bound.
  const std::string* binding(std::string_view absolutePath) const;

 private:
  TraceHub* hub_;
  std::map<std::string, std::string, std::less<>> bindings_;
};

}  // namespace fxkit
