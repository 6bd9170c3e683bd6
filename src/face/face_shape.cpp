/*
 * Turns slider values into face-distortion intensities, one set per face slot. An item's intensity
 * is the sum of a small part, from its own slider, and a basic part, from the whole-face slider;
 * the two organParam arrays hold these parts for the face being written. Slider values are
 * remembered per slot, so that selecting a face or receiving a new face list can rebuild the
 * arrays and send that face's values again. The resend cache holds writes worked out from the
 * remembered values and must be cleared whenever one of them changes.
 */
#include "face/face_shape.h"

#include <algorithm>
#include <cmath>

#include "foundation/member_table.h"

namespace fxkit {

namespace {

// Item table `organName`, item n in row n - 1. Columns: intensity key, whole-face preset
// (V5organParam), natural-face preset (organParam) and its brow-and-mouth form, small-item
// range of the face-and-eye member and of the brow-and-mouth member (organParamRange: value
// at slider 0, value at slider 1), initial slider of the brow-and-mouth member
// (organParamPercentageInit), engine limit (organMaxInEigine). Item 21 is the eye-type slot:
// it keeps the numbering aligned with the engine's and is never written.
struct ShapeItem {
  std::string_view key;
  double wholeFace;
  double natural;
  double naturalBrowMouth;
  double faceEyeLow, faceEyeHigh;
  double browMouthLow, browMouthHigh;
  double browMouthInit;
  double engineMax;
};

constexpr std::array<ShapeItem, FaceShapePreset::kItems> kOrganName{{
    {"DISTORTION_V3_QK_FAR_EYE", 0.102, 0.08, 0.08, -0.18, 0.18, 0, 0, 0.5, 3},
    {"DISTORTION_V3_QK_ZOOM_EYE", -0.039, 0, 0, 0, 0, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_ROTATE_EYE", 0.049, 0, 0, 0, 0, 0, 0, 0, 3},
    {"DISTORTION_V3_QK_MOVE_EYE", 0, 0, 0, 0.2, -0.2, 0, 0, 0.5, 0.2},
    {"DISTORTION_V3_QK_ZOOM_NOSE", -0.032, 0, 0, 0, 0, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_MOVE_NOSE", 0.032, 0, 0, 0, 0, 0, 0, 0.5, 0.28},
    {"DISTORTION_V3_QK_MOVE_MOUTH", -0.098, 0, 0, 0.22, -0.22, 0.22, -0.22, 0.5, 0.36},
    {"DISTORTION_V3_QK_ZOOM_MOUTH", -0.07, 0, 0, 0.2, -0.2, 0.2, -0.2, 0.5, 0.2},
    {"DISTORTION_V3_QK_MOVE_CHIN", 0, 0, 0, 0.12, -0.18, 0, 0, 0.4117647, 0.2},
    {"DISTORTION_V3_QK_ZOOM_FOREHEAD", -0.2, 0, 0, 0.2, -0.2, 0, 0, 0.5, 0.2},
    {"DISTORTION_V3_QK_ZOOM_FACE", -0.2, -0.2, -0.2, 0, 0, 0, 0, 0, 3},
    {"DISTORTION_V3_QK_CUT_FACE", -0.112, 0, 0, 0.2, -0.2, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_SMALL_FACE", -0.042, -0.01, -0.01, 0, -0.07, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_ZOOM_JAW_BONE", 0.042, 0, 0, 0.2, -0.2, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_ZOOM_CHEEK_BONE", -0.053, 0, 0, 0.2, -0.2, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_DRAG_LIPS", 0, 0, 0, 0, 0, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_CORNER_EYE", 0, 0, 0, 0.15, -0.15, 0, 0, 0, 0.2},
    {"DISTORTION_V3_QK_LIP_ENHANCE", 0, 0, 0, 0, 0, 0, 0, 0, 3},
    {"DISTORTION_V3_QK_POINTY_CHIN", -0.018, 0, 0, 0.2, -0.2, 0, 0, 0.5, 0.2},
    {"DISTORTION_V3_QK_TEMPLE", 0, -0.2, -0.2, 0, 0, 0, 0, 0, 3},
    {" ", 0, 2, 2, 0, 0, 0, 0, 0, 3},
    {"DISTORTION_V3_QK_VFACE", -0.07, 0, 1, 0, -1.4, 0, 0, 0, 2},
    {"DISTORTION_V3_QK_RAISE_EYEBROW", 0, 0, 0, 0, 0, -1.0, 1.0, 0, 2},
    {"DISTORTION_V3_QK_MOVE_EYEBROW", 0, 0, 0, 0, 0, -1.0, 1.0, 0.5, 2},
}};

constexpr int kEyeTypeItem = 21;
constexpr int kLastBasicItem = 22;  // a basic-face update covers items 1 to 20, then 22
constexpr std::string_view kSelectIndexTag = "currentIndex";
constexpr std::string_view kSelectIdTag = "currentID";
constexpr std::string_view kFaceIdKey = ReshapeFeature::kFaceIdKey;
// Whole-face member only: the second feature, driven by the basic-face value as a whole.
constexpr std::string_view kV6Path = "v6";
constexpr std::string_view kV6Key = "DISTORTION_V6_ALL";

// A tag whose item has the brow-and-mouth range 0, 0, such as item 1, still sends the item, but
// with the basic part alone.
constexpr std::array kBrowMouthTags{
    ShapeTag{1, "Internal_Eye_Spacing"},
    ShapeTag{2, "Internal_Deform_Eye"},
    ShapeTag{4, "Internal_Deform_MoveEye"},
    ShapeTag{5, "Internal_Deform_Nose"},
    ShapeTag{6, "Internal_Deform_MovNose"},
    ShapeTag{7, "fd_mouse_position"},
    ShapeTag{8, "fd_mouse"},
    ShapeTag{9, "Internal_Deform_Chin"},
    ShapeTag{10, "Internal_Deform_Forehead"},
    ShapeTag{12, "Internal_Deform_CutFace"},
    ShapeTag{13, "Internal_Deform_SmallFace"},
    ShapeTag{14, "Internal_Deform_Zoom_Jawbone"},
    ShapeTag{15, "Internal_Deform_Zoom_Cheekbone"},
    ShapeTag{16, "Internal_Deform_MouthCorner"},
    ShapeTag{17, "Internal_Deform_CornerEye"},
    ShapeTag{19, "Internal_Deform_ChinSharp"},
    ShapeTag{22, "Internal_Deform_VFace"},
    ShapeTag{24, "fd_brow_position"},
};

constexpr std::array kFaceEyeTags{
    ShapeTag{1, "fd_eye_distance"},
    ShapeTag{4, "fd_eye_position"},
    ShapeTag{7, "fd_mouse_position"},
    ShapeTag{8, "fd_mouse"},
    ShapeTag{9, "fd_jaw"},
    ShapeTag{10, "fd_forehead"},
    ShapeTag{12, "fd_face_width"},
    ShapeTag{13, "fd_small_face"},
    ShapeTag{14, "fd_underjaw"},
    ShapeTag{15, "fd_cheekbone"},
    ShapeTag{17, "fd_inner_corner"},
    ShapeTag{19, "fd_pointy_chin"},
    ShapeTag{22, "fd_vface"},
};

// Items whose slider rests at 0.5: the lower half runs towards the low value and the upper half
// towards the high one, where other items run straight from low to high.
constexpr std::array kBrowMouthTwoSided{9};
constexpr std::array kFaceEyeTwoSided{9, 12, 14, 15};

// The rule picks the formulas and the range columns. An item count of 24 lets the brow-and-mouth
// member start the two eyebrow items as well.
const std::array kMembers{
    ShapeMember{.id = "whole",
                .rule = ShapeRule::WholeFace,
                .path = "v5/",
                .basicTag = "original_face",
                .smallTags = {},
                .twoSided = {},
                .itemCount = 22},
    ShapeMember{.id = "brow-mouth",
                .rule = ShapeRule::BrowMouth,
                .path = "fd_brow_position/",
                .basicTag = "fd_intensity",
                .smallTags = kBrowMouthTags,
                .twoSided = kBrowMouthTwoSided,
                .itemCount = 24},
    ShapeMember{.id = "face-eye",
                .rule = ShapeRule::FaceEye,
                .path = "fd_v5/",
                .basicTag = "fd_face_thin",
                .smallTags = kFaceEyeTags,
                .twoSided = kFaceEyeTwoSided,
                .itemCount = 22},
};

// Items count from 1, so item must lie between 1 and kItems.
const ShapeItem& row(int item) {
  return kOrganName[static_cast<std::size_t>(item - 1)];
}

std::optional<int> idAt(const std::map<int, int>& list, int slot) {
  auto it = list.find(slot);
  if (it == list.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::span<const ShapeMember> shapeMembers() {
  return kMembers;
}

const ShapeMember* findShapeMember(std::string_view id) {
  return findMember<ShapeMember>(kMembers, id);
}

FaceShapePreset::FaceShapePreset(const ShapeMember& member)
    : LegacyController(Handler::EffectEvent | Handler::NodeUpdate | Handler::FaceInfoEvent),
      member_(member) {}

// Zero can stand for "no such tag" because items count from 1; callers test the result as a
// condition.
int FaceShapePreset::smallItem(std::string_view tag) const {
  for (const ShapeTag& t : member_.smallTags)
    if (t.tag == tag) return t.item;
  return 0;
}

bool FaceShapePreset::twoSided(int item) const {
  return std::find(member_.twoSided.begin(), member_.twoSided.end(), item) !=
         member_.twoSided.end();
}

// The part an item's own slider p gives. For the face-and-eye member, two-sided item 9 (0.12,
// -0.18) gives 0.06 at p = 0.25 and -0.09 at p = 0.75, while item 1 (-0.18, 0.18) gives 0.09 at p
// = 0.75.
double FaceShapePreset::smallPart(int item, double p) const {
  const ShapeItem& r = row(item);
  const bool faceEye = member_.rule == ShapeRule::FaceEye;
  const double low = faceEye ? r.faceEyeLow : r.browMouthLow;
  const double high = faceEye ? r.faceEyeHigh : r.browMouthHigh;
  if (twoSided(item)) {
    // p is not limited here; a zero end stays zero even where the factor overflows.
    if (p < 0.5) return low == 0 ? 0 : (1 - 2 * p) * low;
    if (p > 0.5) return high == 0 ? 0 : (2 * p - 1) * high;
    return 0;
  }
  p = std::clamp(p, 0.0, 1.0);
  return low + p * (high - low);
}

// The part the whole-face slider gives an item. The whole-face rule scales its preset without
// limiting p; the other two limit the factor.
double FaceShapePreset::basicPart(int item, double p) const {
  const ShapeItem& r = row(item);
  switch (member_.rule) {
    case ShapeRule::WholeFace:
      return r.wholeFace * p;
    case ShapeRule::BrowMouth:
      return std::clamp(p, 0.0, 1.0) * r.naturalBrowMouth;
    case ShapeRule::FaceEye:
      // Below the middle the preset is turned round: item 20, at -0.2, gives 0.1 for p = 0.25 and
      // -0.1 for p = 0.75.
      if (p < 0.5) return -std::clamp(1 - 2 * p, 0.0, 1.0) * r.natural;
      if (p > 0.5) return std::clamp(2 * p - 1, 0.0, 1.0) * r.natural;
      return 0;
  }
  return 0;
}

// Looks the ids up once per feature and keeps them until a different feature object comes in. The
// eye-type slot is skipped, so its entry must not be used for a write.
const FaceShapePreset::FeatureKeys& FaceShapePreset::keysOf(Feature& f) {
  if (keys_.feature == &f) return keys_;
  keys_.feature = &f;
  keys_.faceId = f.intensityId(kFaceIdKey);
  for (int item = 1; item <= kItems; ++item)
    if (item != kEyeTypeItem)
      keys_.items[static_cast<std::size_t>(item)] = f.intensityId(row(item).key);
  return keys_;
}

// Sends the sum of both parts, so either array may change alone as long as the other still belongs
// to the same face. With `out` given, the write is collected for a later replay and the feature is
// not touched.
void FaceShapePreset::writeItem(Feature& f, const FeatureKeys& keys, int item, Writes* out) {
  const std::size_t i = static_cast<std::size_t>(item);
  double v = organParamSpecific_[i] + organParamCurrent_[i];
  // The whole-face member sends its sum unlimited; for the others the limit applies to the sum,
  // not to each part.
  if (member_.rule != ShapeRule::WholeFace)
    v = std::clamp(v, -row(item).engineMax, row(item).engineMax);
  if (out)
    out->emplace_back(keys.items[i], v);
  else
    f.setIntensity(keys.items[i], v);
}

void FaceShapePreset::smallUpdate(Feature& f, int item, double p, Writes* out) {
  organParamSpecific_[static_cast<std::size_t>(item)] = smallPart(item, p);
  writeItem(f, keysOf(f), item, out);
}

// Replaces the basic parts and keeps the small ones, so a face's own sliders survive a move of the
// whole-face slider. Items 23 and 24 are left as they are.
void FaceShapePreset::basicUpdate(Feature& f, double p, Writes* out) {
  const FeatureKeys& keys = keysOf(f);
  for (int item = 1; item <= kLastBasicItem; ++item) {
    if (item == kEyeTypeItem) continue;
    organParamCurrent_[static_cast<std::size_t>(item)] = basicPart(item, p);
    writeItem(f, keys, item, out);
  }
}

void FaceShapePreset::resend(Feature& f, int id, int slot) {
  // The face id goes ahead of the values meant for that face.
  f.setIntensity(keysOf(f).faceId, id);
  // A face-info event re-sends every face: the writes of a slot are worked out once per
  // change of what it remembers, then replayed.
  Resend& r = resends_[slot];
  if (r.feature != &f) {
    // The arrays may still hold another slot's parts, which would leak into the sums. A slot with
    // nothing remembered ends with zero parts and no writes.
    organParamSpecific_.fill(0);
    organParamCurrent_.fill(0);
    r.writes.clear();
    // An item with both a basic and a small value is collected twice. The replay keeps the order,
    // so the second write, with the full sum, is the one that stands.
    if (auto b = basicIntensitys_.find(slot); b != basicIntensitys_.end()) basicUpdate(f, b->second, &r.writes);
    if (auto t = tempIntensitys_.find(slot); t != tempIntensitys_.end())
      for (const auto& [item, p] : t->second) smallUpdate(f, item, p, &r.writes);
    r.specific = organParamSpecific_;
    r.current = organParamCurrent_;
    r.feature = &f;
  } else {
    // A replay skips the calculation, so the arrays are restored by hand; otherwise the next
    // slider would add its part to those of the face sent before.
    organParamSpecific_ = r.specific;
    organParamCurrent_ = r.current;
  }
  for (const auto& [key, v] : r.writes) f.setIntensity(key, v);
}

void FaceShapePreset::initialise(LegacyContext& ctx) {
  init_.clear();
  organParamSpecific_.fill(0);
  organParamCurrent_.fill(0);
  Feature* f = ctx.feature(member_.path);
  if (!f || member_.rule != ShapeRule::BrowMouth) return;
  // The starting slider goes through the item's range: item 24 starts at 0.5 between -1 and 1 and
  // sends 0, while item 23 starts at 0 and sends -1.
  for (int item = 1; item <= member_.itemCount; ++item)
    if (item != kEyeTypeItem) smallUpdate(*f, item, row(item).browMouthInit);
}

HandlerResult FaceShapePreset::handleEffectEvent(LegacyContext& ctx, const Value&) {
  if (init_.pending()) initialise(ctx);
  return true;
}

void FaceShapePreset::readFaceList(LegacyContext& ctx) {
  EffectManager* manager = ctx.effectManager();
  const DetectionBundle* bundle = manager ? manager->detectionBundle() : nullptr;
  if (!bundle) return;  // the previous list stands
  faceDetIDArray_.clear();
  const auto ids = bundleFaceIds(*bundle, kFaceListLimit);
  // A slot without an id gets no entry, which idAt reports as no face.
  for (std::size_t slot = 0; slot < ids.size(); ++slot)
    if (ids[slot]) faceDetIDArray_[static_cast<int>(slot)] = *ids[slot];
}

// Makes a slot current and sends its face's values; false when no face is found. By index, an
// empty slot still becomes current, so later sliders are remembered for it. By id, an unknown face
// leaves -1, meaning no slot in particular.
bool FaceShapePreset::select(Feature& f, std::string_view tag, double value) {
  std::optional<int> id;
  if (tag == kSelectIndexTag) {
    currentIndex_ = floorToInt(value);
    id = idAt(faceDetIDArray_, currentIndex_);
  } else {
    currentIndex_ = -1;
    // Compared as a double, so a value outside the range of int, or NaN, matches no face.
    const double wanted = std::floor(value);
    for (const auto& [slot, faceId] : faceDetIDArray_) {
      if (faceId != wanted) continue;
      currentIndex_ = slot;
      id = faceId;
      break;
    }
  }
  if (!id) return false;
  resend(f, *id, currentIndex_);
  f.setIntensity(keysOf(f).faceId, *id);
  return true;
}

// Stores a slider for the current slot, before it is known whether a face is there. A tag that is
// neither the basic one nor a small item's stores nothing.
void FaceShapePreset::remember(std::string_view tag, double value) {
  resends_.clear();
  if (tag == member_.basicTag)
    basicIntensitys_[currentIndex_] = value;
  else if (int item = smallItem(tag))
    tempIntensitys_[currentIndex_][item] = value;
}

// Handles both face selection and sliders. A selection first refreshes the face list and re-sends
// the chosen face; its tag then matches no slider below. A slider is remembered for the current
// slot and, if a face is there, written to the feature.
HandlerResult FaceShapePreset::handleNodeUpdate(LegacyContext& ctx, const Value&, const Value& tag,
                                                const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  if (!args) return kNoResult;
  if (init_.pending()) initialise(ctx);
  Feature* f = ctx.feature(member_.path);
  if (!f) return kNoResult;
  if (args->tag == kSelectIndexTag || args->tag == kSelectIdTag) {
    readFaceList(ctx);
    if (!select(*f, args->tag, args->value)) return kNoResult;
  }
  // The face-info event walks this map to find the slots to send, so a slot with only a basic
  // value needs an entry too.
  tempIntensitys_[currentIndex_];  // every selected slot gets a map, -1 included
  // With index -1 no face id is sent, and the value is stored under -1 further down.
  if (currentIndex_ >= 0) {
    remember(args->tag, args->value);
    auto id = idAt(faceDetIDArray_, currentIndex_);
    if (!id) return kNoResult;  // sent when a face comes into the slot
    f->setIntensity(keysOf(*f).faceId, *id);
  }
  if (args->tag == member_.basicTag) {
    resends_.clear();
    basicIntensitys_[currentIndex_] = args->value;
    Feature* v6 = member_.rule == ShapeRule::WholeFace ? ctx.feature(kV6Path) : nullptr;
    if (v6) v6->setIntensity(kV6Key, args->value);
    basicUpdate(*f, args->value);
    if (v6) enableWithAlgorithms(ctx, *v6, args->value);
  } else if (int item = smallItem(args->tag)) {
    // Adds to the basic part now in the arrays, which is why they must hold the current face's
    // parts.
    smallUpdate(*f, item, args->value);
    resends_.clear();
    tempIntensitys_[currentIndex_][item] = args->value;
  }
  return kNoResult;
}

// Takes a new face list and sends each face in it the values remembered for its slot, so settings
// follow the slot and not the face id.
HandlerResult FaceShapePreset::handleFaceInfoEvent(LegacyContext& ctx, const Value& faceInfo) {
  auto count = faceInfoCount(faceInfo);
  // Without a readable count the old list stays in force.
  if (!count) return kNoResult;
  FaceList list;
  for (int slot = 0; slot < *count; ++slot)
    if (auto id = faceInfoId(faceInfo, slot)) list[slot] = *id;
  if (Feature* f = ctx.feature(member_.path)) {
    // resend only looks slots up in this map and never adds one, so it may run during the walk.
    // Slot -1 belongs to no face and is passed over.
    for (const auto& [slot, items] : tempIntensitys_)
      if (slot >= 0 && slot < *count)
        if (auto id = idAt(list, slot)) resend(*f, *id, slot);
    // The selected face goes last, so that it is the one the feature holds.
    if (auto id = idAt(list, currentIndex_)) {
      // Going last also leaves this face's parts in the arrays, ready for the next slider.
      f->setIntensity(keysOf(*f).faceId, *id);
      resend(*f, *id, currentIndex_);
    }
  }
  // Stored even when there is no feature, so a later slider finds the right face for its slot.
  faceDetIDArray_ = std::move(list);
  return kNoResult;
}

}  // namespace fxkit
