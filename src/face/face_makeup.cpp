/*
 * Turns slider, colour, face-selection and gender updates into intensity, uniform and opacity
 * writes on one makeup feature. A controller is bound to one row of the member table, which
 * decides the handlers it asks for, the keys it writes and its slider curve. Node updates carry
 * strength and colour, while gender events set one opacity per face slot. The per-face member also
 * holds a selected face and a strength per face; these strengths are zeroed by whichever comes
 * first, its effect event or a usable node update.
 */
#include "face/face_makeup.h"

#include <algorithm>

#include "foundation/member_table.h"

namespace fxkit {

namespace {

constexpr std::string_view kFeaturePath = "FaceMakeupV2_byTool";
constexpr std::string_view kMissingConsole = "FaceMakeupV2_byTool is not exist";
constexpr std::string_view kMissingLog = "FaceMakeupV2 is not exist";
constexpr std::string_view kLogTag = "FaceMakeupV2";
constexpr std::string_view kSelectTag = "currentIndex";
constexpr double kColourFlag = 1.0;
constexpr double kFemaleFactor = 1.0;
// A face counts as male above this probability; female faces (below 0.4) and undecided ones
// (0.4 to 0.6) both keep full opacity.
constexpr double kMaleAbove = 0.6;

struct ColourTag {
  std::string_view tag;
  std::string_view uniform;
};
constexpr std::array kColourTags{ColourTag{"R", "colorR"}, ColourTag{"G", "colorG"},
                                 ColourTag{"B", "colorB"}};
constexpr std::string_view kColourFlagUniform = "inputColor";

double slider(double v) {
  return v;
}
// Reaches full strength early: 0.5 gives 0.7, and from about 0.714 upwards the result stays at 1.
double pupil(double v) {
  return std::min(1.0, 1.4 * v);
}

// Keys for intensity and opacity contain a "+", while the uniformKey of the same layer is spelled
// without it, as in "mask_vomrav2+2995" and "mask_vomrav22995". Change both spellings together.
constexpr std::array<std::string_view, 1> kBlusherKeys{"mask_vomrav2+2995"};
constexpr std::array<std::string_view, 1> kEyeLineKeys{"eye_part_vomra+2990"};
constexpr std::array<std::string_view, 2> kEyeLyingKeys{"eye_part_vomra+2987",
                                                        "eye_part_vomra+2988"};
constexpr std::array<std::string_view, 2> kEyePartKeys{"eye_part_vomra+2991",
                                                       "eye_part_vomra+2992"};
constexpr std::array<std::string_view, 1> kEyebrowKeys{"brow_vomra+2996"};
constexpr std::array<std::string_view, 1> kEyelashKeys{"eye_part_vomra+2985"};
constexpr std::array<std::string_view, 1> kEyelidKeys{"eye_part_vomra+2989"};
constexpr std::array<std::string_view, 1> kLipsKeys{"lips_keypoint_vomra+2996"};
constexpr std::array<std::string_view, 1> kPupilKeys{"pupil_vomra+2993"};

// The four eye members with a gender handler write the same three keys.
constexpr std::array<std::string_view, 3> kEyeGenderKeys{
    "eye_part_vomra+2991", "eye_part_vomra+2992", "jiemao_vomra+2990"};
constexpr std::array<std::string_view, 1> kLipsGenderKeys{"lips_keypoint_vomra+2993"};

// The spans point at the arrays above, which live as long as the program. genderKeys can't be
// derived from intensityKeys: the eye-line row puts its intensity on "eye_part_vomra+2990" but its
// gender opacity on three other keys. A row with empty genderKeys has no use for its maleFactor,
// and a perFace row bypasses its intensity function, since setStrength() takes the slider value as
// it is.
const std::array kMembers{
    MakeupMember{.id = "blusher",
                 .intensityTag = "QKMakeupBlusher",
                 .intensityKeys = kBlusherKeys,
                 .intensity = slider,
                 .uniformKey = "mask_vomrav22995",
                 .genderKeys = {},
                 .maleFactor = 0,
                 .perFace = true,
                 .missingLogged = false},
    MakeupMember{.id = "eye-line",
                 .intensityTag = "QKMakeupEyeLine",
                 .intensityKeys = kEyeLineKeys,
                 .intensity = slider,
                 .uniformKey = "eye_part_vomra2990",
                 .genderKeys = kEyeGenderKeys,
                 .maleFactor = 0.4,
                 .perFace = false,
                 .missingLogged = false},
    MakeupMember{.id = "eye-lying",
                 .intensityTag = "QKMakeupEyeMazing",
                 .intensityKeys = kEyeLyingKeys,
                 .intensity = slider,
                 .uniformKey = "",
                 .genderKeys = kEyeGenderKeys,
                 .maleFactor = 0.4,
                 .perFace = false,
                 .missingLogged = false},
    MakeupMember{.id = "eye-part",
                 .intensityTag = "QKMakeupEyePart",
                 .intensityKeys = kEyePartKeys,
                 .intensity = slider,
                 .uniformKey = "",
                 .genderKeys = kEyeGenderKeys,
                 .maleFactor = 0.4,
                 .perFace = false,
                 .missingLogged = false},
    MakeupMember{.id = "eyebrow",
                 .intensityTag = "QKMakeupEyeBrow",
                 .intensityKeys = kEyebrowKeys,
                 .intensity = slider,
                 .uniformKey = "brow_vomra2996",
                 .genderKeys = {},
                 .maleFactor = 0,
                 .perFace = false,
                 .missingLogged = false},
    MakeupMember{.id = "eyelash",
                 .intensityTag = "QKMakeupEyeLash",
                 .intensityKeys = kEyelashKeys,
                 .intensity = slider,
                 .uniformKey = "eye_part_vomra2985",
                 .genderKeys = {},
                 .maleFactor = 0,
                 .perFace = false,
                 .missingLogged = false},
    MakeupMember{.id = "eyelid",
                 .intensityTag = "QKMakeupEyeLid",
                 .intensityKeys = kEyelidKeys,
                 .intensity = slider,
                 .uniformKey = "",
                 .genderKeys = kEyeGenderKeys,
                 .maleFactor = 0.4,
                 .perFace = false,
                 .missingLogged = false},
    MakeupMember{.id = "lips",
                 .intensityTag = "QKMakeupLips",
                 .intensityKeys = kLipsKeys,
                 .intensity = slider,
                 .uniformKey = "lips_keypoint_vomra2996",
                 .genderKeys = kLipsGenderKeys,
                 .maleFactor = 0.1,
                 .perFace = false,
                 .missingLogged = true},
    MakeupMember{.id = "pupil",
                 .intensityTag = "QKMakeupPupil",
                 .intensityKeys = kPupilKeys,
                 .intensity = pupil,
                 .uniformKey = "",
                 .genderKeys = {},
                 .maleFactor = 0,
                 .perFace = false,
                 .missingLogged = false},
};

// Asks only for the events a row can use: the effect event prepares per-face state, and the gender
// event needs keys to write. It takes the row as an argument because the constructor calls it for
// the base class, before member_ is bound.
HandlerSet handlersOf(const MakeupMember& m) {
  HandlerSet h = Handler::NodeUpdate;
  if (m.perFace) h = h | Handler::EffectEvent;
  if (!m.genderKeys.empty()) h = h | Handler::GenderEvent;
  return h;
}

}  // namespace

std::span<const MakeupMember> makeupMembers() {
  return kMembers;
}

const MakeupMember* findMakeupMember(std::string_view id) {
  return findMember<MakeupMember>(kMembers, id);
}

// Keeps a reference to the row, so the row must outlive the controller; rows of the static table
// do.
FaceMakeupIntensity::FaceMakeupIntensity(const MakeupMember& member)
    : LegacyController(handlersOf(member)), member_(member) {}

// Resets the strengths but leaves selected_ as it is.
void FaceMakeupIntensity::initialise() {
  opacity_.fill(0.0);
  init_.clear();
}

// Answers true on repeated events too. A node update does the same preparation, so either may
// arrive first.
HandlerResult FaceMakeupIntensity::handleEffectEvent(LegacyContext&, const Value&) {
  if (init_.pending()) initialise();
  return true;
}

// Writes a strength for all faces or for the selected one. With face 2 selected and a value of
// 0.6, the intensity becomes 1 and the opacities {0, 0, 0.6, 0, ...} if no other face was set
// before. An index of kMaxFaces or more writes nothing. Only the first intensity key is used, so a
// per-face row needs at least one.
void FaceMakeupIntensity::setStrength(FaceMakeupFeature& f, double value) {
  const std::string_view key = member_.intensityKeys.front();
  if (selected_ < 0) {
    // All faces together; per-face opacities sent earlier stay in force.
    f.setIntensity(key, value);
  } else if (selected_ < kMaxFaces) {
    // The strength of a single face is carried by its opacity, so the shared intensity goes to
    // full instead of staying at the last value set for all faces.
    f.setIntensity(key, 1.0);
    opacity_[static_cast<std::size_t>(selected_)] = value;
    f.setOpacity(key, FloatVector(opacity_.begin(), opacity_.end()));
  }
}

// Names the tags the member reacts to, or gives no list where it can't narrow them. The eyelid row
// yields just its intensity tag; the lips row has a uniformKey and yields nullopt.
std::optional<std::vector<std::string>> FaceMakeupIntensity::nodeUpdateTags() const {
  // A colour member sets its colour flag on every node update, whatever the tag.
  if (!member_.uniformKey.empty()) return std::nullopt;
  std::vector<std::string> tags{std::string(member_.intensityTag)};
  if (member_.perFace) tags.emplace_back(kSelectTag);
  return tags;
}

HandlerResult FaceMakeupIntensity::handleNodeUpdate(LegacyContext& ctx, const Value&,
                                                    const Value& tag, const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  if (!args) return kNoResult;
  // Runs before the feature lookup, so the strengths are ready even if the feature turns up later.
  if (member_.perFace && init_.pending()) initialise();
  auto* f = ctx.feature<FaceMakeupFeature>(kFeaturePath);
  if (!f) {
    if (member_.missingLogged)
      ctx.log().legacy(legacy_level::Warning, kLogTag, kMissingLog);
    else
      ctx.log().console(kMissingConsole);
    return false;
  }
  // Selecting a face writes no strength by itself; it decides where the next intensity update
  // goes. A negative index returns to all faces together.
  if (member_.perFace && args->tag == kSelectTag) selected_ = floorToInt(args->value);
  if (args->tag == member_.intensityTag) {
    if (member_.perFace) {
      setStrength(*f, args->value);
    } else {
      // The curve is applied once and the result shared by all keys, so the two layers of a row
      // such as eye-part stay equal.
      const double v = member_.intensity(args->value);
      for (std::string_view key : member_.intensityKeys) f->setIntensity(key, v);
    }
  }
  if (!member_.uniformKey.empty()) {
    // The flag is written before the tag is looked at, so an intensity update sets it too. An
    // update carries one channel at most, which means a full colour takes three updates, and the
    // channels not named keep their values.
    f->setUniform(member_.uniformKey, kColourFlagUniform, kColourFlag);
    for (const ColourTag& c : kColourTags)
      if (args->tag == c.tag) f->setUniform(member_.uniformKey, c.uniform, args->value);
  }
  return kNoResult;
}

HandlerResult FaceMakeupIntensity::handleGenderEvent(LegacyContext& ctx, const Value& genderInfo) {
  // Anything but a list leaves the opacities sent earlier in force.
  if (!genderInfo.asList()) return kNoResult;
  auto* f = ctx.feature<FaceMakeupFeature>(kFeaturePath);
  if (!f) {
    ctx.log().legacy(legacy_level::Warning, kLogTag, kMissingLog);
    return false;
  }
  const EffectManager* manager = ctx.effectManager();
  // Male faces are toned down only when a manager is present and its maleMakeup() is true;
  // otherwise they get the same factor as female ones.
  const double maleFace = manager && manager->maleMakeup() ? member_.maleFactor : kFemaleFactor;
  FloatVector perFace;
  for (int slot = 0; slot < kGenderSlots; ++slot) {
    // Female, unknown and unreadable faces all keep full opacity.
    auto p = maleProbability(genderInfo, slot);
    // An entry is added for each slot, readable or not, so that the position in the vector remains
    // the face slot. For lips with maleMakeup() true, probabilities 0.9 and 0.6 in the first two
    // slots and none after give {0.1, 1, 1, 1, 1}, because the threshold itself doesn't count as
    // male.
    perFace.push_back(p && *p > kMaleAbove ? maleFace : 1.0);
  }
  for (std::string_view key : member_.genderKeys) f->setOpacity(key, perFace);
  return kNoResult;
}

}  // namespace fxkit
