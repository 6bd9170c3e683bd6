#pragma once
// What legacy controllers share beyond the handler map: the init flag, reading handler
// arguments safely, counting faces from the detection bundle, and switching a reshape feature
// on and off together with its algorithms.
#include <optional>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "foundation/legacy_controller.h"

namespace fxkit {

// One-time work pending from module load until cleared. Each controller decides when it
// clears it: before its work, after it, or only once the work succeeded.
class InitFlag {
 public:
  bool pending() const { return pending_; }
  void clear() { pending_ = false; }

 private:
  bool pending_ = true;
};

// A node update's tag and value, or nothing when the tag is no text or the value no finite
// number: such an update changes nothing.
struct NodeUpdateArgs {
  std::string_view tag;
  double value;
};
std::optional<NodeUpdateArgs> nodeUpdateArgs(const Value& tag, const Value& percentage);

// The floor of a finite value, held inside the range of int (a face selection of 1e20 is
// simply a slot that no face has).
int floorToInt(double v);

// Face info: a list of tracking ids, entry i for face slot i. The count is nothing when the
// info is no list; the id of a slot is nothing when its entry is no whole number in range.
std::optional<int> faceInfoCount(const Value& faceInfo);
std::optional<int> faceInfoId(const Value& faceInfo, int slot);
// Gender info: a list of probabilities in [0, 1] that the face of a slot is male; nothing
// for a slot without a finite number.
std::optional<double> maleProbability(const Value& genderInfo, int slot);

// Whether a timer event's id is the controller's own; a tick of any other timer is ignored.
bool timerIdIs(const Value& id, int own);

// The tracking ids of the faces in the detection bundle, slots 0 up to `limit` - 1, ending
// at the first slot without a landmark array. A slot whose id is missing holds nothing.
std::vector<std::optional<int>> bundleFaceIds(const DetectionBundle& bundle, int limit);

// Switches a reshape feature off when the driving value is exactly 0, else on, then binds an
// empty requirement or the feature's own to its absolute path when the effect manager is
// there and casts to the full manager.
void enableWithAlgorithms(LegacyContext& ctx, Feature& feature, double drivingValue);

}  // namespace fxkit
