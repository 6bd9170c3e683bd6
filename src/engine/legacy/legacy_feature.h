#pragma once
// Features of the legacy feature runtime: engine objects that a legacy package declares at a
// path, of one kind, and that legacy controllers address through named intensities,
// uniforms, opacities, status flags and touch segments. Every call is recorded in the trace
// (op "feature") and kept as state, so that tests and integrators can read what a feature
// was last told.
#include <cmath>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/trace.h"

namespace fxkit {

enum class FeatureKind { GeneralEffect, FaceMakeup, Reshape, Liquefy };
// Every kind with the name packages declare it by, in enum order: the loader's message and
// `fxkit describe` read it, and a test holds docs/schema to it.
struct FeatureKindName {
  FeatureKind kind;
  const char* name;
};
inline constexpr std::array kFeatureKinds{
    FeatureKindName{FeatureKind::GeneralEffect, "generalEffect"},
    FeatureKindName{FeatureKind::FaceMakeup, "faceMakeup"},
    FeatureKindName{FeatureKind::Reshape, "reshape"},
    FeatureKindName{FeatureKind::Liquefy, "liquefy"},
};
const char* featureKindName(FeatureKind k);
std::optional<FeatureKind> featureKindNamed(std::string_view name);

// Feature state keyed by text; looked up by string_view without building a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// An intensity key of one feature, resolved once (intensityId) and written by id, so that a
// controller that re-sends dozens of items neither hashes nor compares their text.
using IntensityId = std::uint32_t;

// The engine's list of floats: per-face opacities, entry i for face slot i.
using FloatVector = std::vector<double>;

// Normalised image coordinates (0 to 1 across the input width and height).
struct FeaturePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const FeaturePoint&, const FeaturePoint&) = default;
};

// Status codes the engine knows. The enabled flag switches a feature on and off; other codes
// (4, say) are passed through as controllers state them.
namespace feature_status {
inline constexpr int Enabled = 1;
}

class Feature {
 public:
  Feature(FeatureKind kind, std::string path, std::string absolutePath, std::string requirement,
          TraceHub* hub);
  virtual ~Feature() = default;
  Feature(const Feature&) = delete;
  Feature& operator=(const Feature&) = delete;

  FeatureKind kind() const { return kind_; }
  const std::string& path() const { return path_; }

  // What a feature offers without a cast (reshape features are used as fetched).
  // Id of the key (created on first use); stable for the feature's life.
  IntensityId intensityId(std::string_view key);
  void setIntensity(IntensityId id, double value) {
    if (!std::isfinite(value)) return reportNonFinite(intensities_[id].key, value);
    keepIntensity(id, value);
    if (auto r = call("setIntensity")) emitIntensity(*r, id, value);
  }
  void setIntensity(std::string_view key, double value) { setIntensity(intensityId(key), value); }
  void setStatus(int code, bool on);
  const std::string& absolutePath() const { return absolutePath_; }
  const std::string& algorithmRequirement() const { return requirement_; }

  // Reading back: the last value told, or nothing.
  std::optional<double> intensity(std::string_view key) const;
  std::optional<bool> status(int code) const;
  // Calls of any kind so far; tests use it to see that nothing was sent.
  std::uint64_t callCount() const { return calls_; }

 protected:
  // Counts the call; returns a record to fill when the trace is on, else nothing. Inline: with
  // the trace off a call costs a count and a branch.
  std::optional<TraceRecord> call(const char* name) {
    ++calls_;
    if (!hub_ || !hub_->wants(TraceOp::Feature)) return std::nullopt;
    return record(name);
  }
  void emit(const TraceRecord& r) { hub_->emit(r); }
  TraceRecord record(const char* name) const;
  void emitIntensity(TraceRecord& r, IntensityId id, double value);
  // False, with the drop reported, when a value is NaN or infinite: it is not sent.
  bool finite(std::string_view name, std::initializer_list<double> values);
  void reportNonFinite(std::string_view name, double value);
  // Where an intensity is kept; a reshape feature also keeps it per face.
  virtual void keepIntensity(IntensityId id, double value) { intensities_[id].value = value; }
  std::optional<IntensityId> findIntensity(std::string_view key) const;

 private:
  FeatureKind kind_;
  std::string path_;
  std::string absolutePath_;
  std::string requirement_;
  TraceHub* hub_;
  std::uint64_t calls_ = 0;
  struct IntensitySlot {
    std::string key;
    std::optional<double> value;
  };
  std::vector<IntensitySlot> intensities_;
  TextMap<IntensityId> intensityIds_;
  std::map<int, bool> status_;
};

class GeneralEffectFeature : public Feature {
 public:
  static constexpr FeatureKind kKind = FeatureKind::GeneralEffect;
  using Feature::Feature;

  void setUniform(std::string_view pass, int uniformType, std::string_view name, double value);

  struct Uniform {
    int uniformType = 0;
    double value = 0;
  };
  std::optional<Uniform> uniform(std::string_view pass, std::string_view name) const;

 private:
  TextMap<Uniform> uniforms_;  // "pass/name"
};

class FaceMakeupFeature : public Feature {
 public:
  static constexpr FeatureKind kKind = FeatureKind::FaceMakeup;
  using Feature::Feature;

  void setOpacity(std::string_view key, const FloatVector& perFace);
  void setUniform(std::string_view key, std::string_view name, double value);

  const FloatVector* opacity(std::string_view key) const;
  std::optional<double> uniform(std::string_view key, std::string_view name) const;

 private:
  TextMap<FloatVector> opacities_;
  TextMap<double> uniforms_;  // "key/name"
};

class ReshapeFeature : public Feature {
 public:
  static constexpr FeatureKind kKind = FeatureKind::Reshape;
  // Intensities written after this key apply to the face with the tracking id written under
  // it; the feature keeps every face's values until they are written again.
  static constexpr std::string_view kFaceIdKey = "DISTORTION_V3_FACE_ID";
  ReshapeFeature(FeatureKind kind, std::string path, std::string absolutePath,
                 std::string requirement, TraceHub* hub);

  // The value of one face, or nothing when never written for that face.
  std::optional<double> faceIntensity(int faceId, std::string_view key) const;

 protected:
  void keepIntensity(IntensityId id, double value) override;

 private:
  using FaceValues = std::vector<std::optional<double>>;  // by intensity id
  IntensityId faceIdKey_;
  // The face the intensities are kept for, switched by the face-id write only.
  FaceValues* face_ = nullptr;
  std::map<int, FaceValues> perFace_;
};

class LiquefyFeature : public Feature {
 public:
  static constexpr FeatureKind kKind = FeatureKind::Liquefy;
  using Feature::Feature;

  void setTouchSegment(FeaturePoint from, FeaturePoint to);

  struct Segment {
    FeaturePoint from, to;
  };
  // The most recent segments, oldest first: a long session (or a scenario dragging far and back)
  // would otherwise grow without end. Every segment is traced all the same.
  static constexpr std::size_t kKeptSegments = 10000;
  const std::deque<Segment>& segments() const { return segments_; }
  // Forgets the segments kept so far (a benchmark); nothing is traced.
  void clearSegments() { segments_.clear(); }

 private:
  std::deque<Segment> segments_;
};

std::unique_ptr<Feature> makeFeature(FeatureKind kind, std::string path, std::string absolutePath,
                                     std::string requirement, TraceHub* hub);

// The cast of the legacy runtime: the feature as kind T, or null when it is of another kind.
template <class T>
T* featureCast(Feature* f) {
  return f && f->kind() == T::kKind ? static_cast<T*>(f) : nullptr;
}

}  // namespace fxkit
