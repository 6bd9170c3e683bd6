/*
 * Converts loosely typed event arguments and detection data into checked values, and switches
 * features together with their algorithm binding. The readers answer unusable input with nothing,
 * or false for a timer id, so a handler can stop early.
 */
#include "foundation/legacy_support.h"

#include <cmath>
#include <limits>

namespace fxkit {

// The returned tag is a view into the text held by `tag`, so that value must outlive the result.
std::optional<NodeUpdateArgs> nodeUpdateArgs(const Value& tag, const Value& percentage) {
  const std::string* t = tag.asText();
  auto v = percentage.asFinite();
  if (!t || !v) return std::nullopt;
  return NodeUpdateArgs{*t, *v};
}

// Casting a double outside int's range is undefined, hence the clamps: -2.1 gives -3 and 1e20
// gives the largest int. The negated comparisons also send NaN to the smallest int.
int floorToInt(double v) {
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  const double f = std::floor(v);
  if (!(f > lo)) return std::numeric_limits<int>::min();
  if (!(f < hi)) return std::numeric_limits<int>::max();
  return static_cast<int>(f);
}

std::optional<int> faceInfoCount(const Value& faceInfo) {
  const ValueList* ids = faceInfo.asList();
  if (!ids) return std::nullopt;
  return static_cast<int>(std::min<std::size_t>(ids->size(), std::numeric_limits<int>::max()));
}

std::optional<int> faceInfoId(const Value& faceInfo, int slot) {
  // A negative slot would wrap to a huge index in the cast below.
  if (slot < 0) return std::nullopt;
  auto id = faceInfo[static_cast<std::size_t>(slot)].asFinite();
  if (!id || *id != std::floor(*id) || std::abs(*id) > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*id);
}

std::optional<double> maleProbability(const Value& genderInfo, int slot) {
  if (slot < 0) return std::nullopt;
  return genderInfo[static_cast<std::size_t>(slot)].asFinite();
}

// Compared as doubles, so 3.5 does not match timer 3.
bool timerIdIs(const Value& id, int own) {
  auto v = id.asNumber();
  return v && *v == own;
}

std::vector<std::optional<int>> bundleFaceIds(const DetectionBundle& bundle, int limit) {
  std::vector<std::optional<int>> ids;
  for (int slot = 0; slot < limit; ++slot) {
    // A gap ends the list: landmarks in slots 0 and 2 yield one entry.
    if (!bundle.floatArray(DetectionBundle::pointsKey(slot))) break;
    auto id = bundle.integer(DetectionBundle::idKey(slot));
    // An unusable id still adds an empty entry, which keeps each index equal to its slot.
    if (id && *id >= std::numeric_limits<int>::min() && *id <= std::numeric_limits<int>::max())
      ids.emplace_back(static_cast<int>(*id));
    else
      ids.emplace_back();
  }
  return ids;
}

// The status is set even without a manager. Negative zero counts as off, NaN as on.
void enableWithAlgorithms(LegacyContext& ctx, Feature& feature, double drivingValue) {
  const bool on = drivingValue != 0;
  feature.setStatus(feature_status::Enabled, on);
  EffectManager* manager = ctx.effectManager();
  FullEffectManager* full = manager ? manager->asFull() : nullptr;
  if (full) full->bindAlgorithm(feature.absolutePath(), on ? feature.algorithmRequirement() : "");
}

}  // namespace fxkit
