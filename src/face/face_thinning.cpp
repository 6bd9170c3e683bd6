/*
 * Turns a slider update into a full set of item intensities. The tag picks which stored slider
 * takes the new value, then each driven row multiplies its fixed amount by what its driver reads
 * from the three sliders. Because the sliders are kept between updates, moving one leaves the
 * shares of the other two in place.
 */
#include "face/face_thinning.h"

#include <array>
#include <string>

namespace fxkit {

namespace {

constexpr std::string_view kMasterKey = "DISTORTION_VOMRA_ALL";
constexpr double kMasterValue = 1.0;
constexpr std::string_view kLogTag = "BeautyThin";

// What drives an item: one slider, or the nose blend of whole face and nose.
enum class Driver { None, Face, Eyes, NoseBlend };
constexpr double kNoseBlendFace = 0.34;
constexpr double kNoseBlendNose = 0.66;

struct ThinItem {
  std::string_view key;
  // The intensity sent when the driver value is 1, sign included.
  double amount;
  Driver driver;
};

// Items 1 to 20 in row order; rows driven by nothing are never written.
constexpr std::array<ThinItem, 20> kItems{{
    {"DISTORTION_VOMRA_FAR_EYE", 0.02, Driver::Face},
    {"DISTORTION_VOMRA_ZOOM_EYE", 0.2, Driver::Eyes},
    {"DISTORTION_VOMRA_ROTATE_EYE", 0, Driver::None},
    {"DISTORTION_VOMRA_MOVE_EYE", 0, Driver::None},
    {"DISTORTION_VOMRA_ZOOM_NOSE", -0.1, Driver::NoseBlend},
    {"DISTORTION_VOMRA_MOVE_NOSE", -0.016, Driver::Face},
    {"DISTORTION_VOMRA_MOVE_MOUTH", -0.022, Driver::Face},
    {"DISTORTION_VOMRA_ZOOM_MOUTH", -0.12, Driver::Face},
    {"DISTORTION_VOMRA_MOVE_CHIN", 0, Driver::None},
    {"DISTORTION_VOMRA_ZOOM_FOREHEAD", 0, Driver::None},
    {"DISTORTION_VOMRA_ZOOM_FACE", -0.2, Driver::Face},
    {"DISTORTION_VOMRA_CUT_FACE", -0.16, Driver::Face},
    {"DISTORTION_VOMRA_SMALL_FACE", -0.03, Driver::Face},
    {"DISTORTION_VOMRA_ZOOM_JAW_BONE", 0, Driver::None},
    {"DISTORTION_VOMRA_ZOOM_CHEEK_BONE", 0, Driver::None},
    {"DISTORTION_VOMRA_DRAG_LIPS", 0, Driver::None},
    {"DISTORTION_VOMRA_CORNER_EYE", 0, Driver::None},
    {"DISTORTION_VOMRA_LIP_ENHANCE", 0, Driver::None},
    {"DISTORTION_VOMRA_POINTY_CHIN", -0.2, Driver::Face},
    {"DISTORTION_VOMRA_SHRINK_CHIN", 0, Driver::None},
}};

// The order an update writes the driven items in, by item number.
constexpr std::array kWriteOrder{1, 5, 6, 7, 8, 11, 12, 13, 19, 2};

struct SliderTag {
  std::string_view tag;
  double FaceThinning::Sliders::*slider;
};
constexpr std::array kTags{
    SliderTag{"Face_ALL", &FaceThinning::Sliders::face},
    SliderTag{"Nose_ALL", &FaceThinning::Sliders::nose},
    SliderTag{"Eye_ALL", &FaceThinning::Sliders::eyes},
};

double driverValue(Driver d, const FaceThinning::Sliders& s) {
  switch (d) {
    case Driver::Face:
      return s.face;
    case Driver::Eyes:
      return s.eyes;
    case Driver::NoseBlend:
      return kNoseBlendFace * s.face + kNoseBlendNose * s.nose;
    case Driver::None:
      break;
  }
  return 0;
}

}  // namespace

// The feature is looked up before the slider is stored, so a value that arrives while it is
// missing is not kept. A tag outside the table changes no slider but still rewrites the items.
HandlerResult FaceThinning::handleNodeUpdate(LegacyContext& ctx, const Value&, const Value& tag,
                                             const Value& percentage) {
  auto args = nodeUpdateArgs(tag, percentage);
  if (!args) return kNoResult;
  Feature* f = ctx.feature(kFeaturePath);
  if (!f) {
    ctx.log().legacy(legacy_level::Warning, kLogTag,
                     "feature not found: " + std::string(kFeaturePath));
    return false;
  }
  f->setIntensity(kMasterKey, kMasterValue);
  for (const SliderTag& t : kTags)
    if (args->tag == t.tag) sliders_.*t.slider = args->value;
  for (int item : kWriteOrder) {
    // Item numbers start at 1, array indexes at 0.
    const ThinItem& row = kItems[static_cast<std::size_t>(item - 1)];
    f->setIntensity(row.key, row.amount * driverValue(row.driver, sliders_));
  }
  // Only the whole-face slider is passed here; nose and eyes have no say in the switch.
  enableWithAlgorithms(ctx, *f, sliders_.face);
  return true;
}

}  // namespace fxkit
