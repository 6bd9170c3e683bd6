/*
 * Scales a reshape preset by one slider. The start hook copies the driven degrees into the preset
 * before it zeroes them in the component, an order that matters because the component is the
 * preset's only source there. Each later intensity event multiplies that copy and writes the
 * result back.
 */
#include "face/reshape_controller.h"

#include <string>
#include <string_view>

namespace fxkit {

namespace {

struct PresetPosition {
  int position;
  std::string_view field;
};

// Positions follow the face-shape item order (position = item - 1).
constexpr std::array<PresetPosition, ComponentFaceReshape::kPositions> kPositionTable{{
    {0, "ffareye"},     {1, "fzoomeye"},      {2, "frotateeye"},      {3, "fmoveye"},
    {4, "fzoomnose"},   {5, "fmovnose"},      {6, "fmovmouth"},       {7, "fzoommouth"},
    {8, "fmovchin"},    {9, "fzoomforehead"}, {10, "fzoomface"},      {11, "fcutface"},
    {12, "fsmallface"}, {13, "fzoomjawbone"}, {14, "fzoomcheekbone"}, {15, "fdraglips"},
    {16, "fcornereye"}, {17, "flipenhance"},  {18, "fpointychin"},    {19, "ftemple"},
    {21, "fvface"},
}};
// A vector must hold 22 entries for index 21 to exist.
constexpr std::size_t kVectorNeeded = 22;  // the highest driven position is 21

constexpr std::string_view kIntensityKey = "intensity";
constexpr std::string_view kLogTag = "KX_EFFECT_TAG FaceReshape";

}  // namespace

const ClassInfo& ComponentFaceReshape::classInfo() {
  static const ClassInfo info{"Process", {}, {}, {std::string(kIntensityKey)}};
  return info;
}

// Names bind to table rows, not to degree positions: "fvface" is row 20 but drives position 21.
// Setting a preset field alone sends nothing; the new value counts from the next write.
void ComponentFaceReshape::bindFields(FieldBinder& b) {
  for (std::size_t i = 0; i < kPositionTable.size(); ++i) b(kPositionTable[i].field, preset_[i]);
  b("intensity", intensity);
}

void ComponentFaceReshape::onStart(HostComponent& hc) {
  reshapeComp_ = hc.entity()->get<FaceReshape>();
  if (!reshapeComp_) {
    hc.log().warning(kLogTag,
                     "no face reshape component on entity \"" + hc.entity()->name() + "\"");
    return;
  }
  const std::vector<double>& degrees = reshapeComp_->degrees();
  if (degrees.size() < kVectorNeeded)
    hc.log().warning(kLogTag, "the face reshape component holds " + std::to_string(degrees.size()) +
                                  " degrees, fewer than 22: the positions it lacks are not driven");
  for (std::size_t i = 0; i < kPositionTable.size(); ++i) {
    const auto p = static_cast<std::size_t>(kPositionTable[i].position);
    // A position the vector lacks gets preset 0, and write() skips it as well.
    preset_[i] = p < degrees.size() ? degrees[p] : 0.0;
  }
  intensity = 0.0;
  write(0.0);
}

void ComponentFaceReshape::onEvent(HostComponent&, const Event& e) {
  if (!e.isSetIntensity() || !e.keyIs(kIntensityKey)) return;
  auto v = e.finite(1);
  if (!v) return;
  intensity = *v;
  write(intensity);
}

// Scales from the preset and not from the current degrees, so repeated events do not compound: a
// preset of 0.4 gives 0.2 at scale 0.5 and 0.4 again at scale 1.
void ComponentFaceReshape::write(double scale) {
  if (!reshapeComp_) return;
  // Starting from a full copy keeps the undriven positions, such as 20, as they are.
  std::vector<double> degrees = reshapeComp_->degrees();
  for (std::size_t i = 0; i < kPositionTable.size(); ++i) {
    const auto p = static_cast<std::size_t>(kPositionTable[i].position);
    if (p < degrees.size()) degrees[p] = preset_[i] * scale;
  }
  reshapeComp_->setDegrees(std::move(degrees));
}

}  // namespace fxkit
