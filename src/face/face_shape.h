#pragma once
// Face-shape presets by face identity: legacy controllers that set a reshape feature item by
// item (eye spacing, mouth position, V-shaped jaw ...) from a basic-face slider and single
// item sliders, remember the values per face slot and send them for one face at a time,
// after that face's tracking id. Three members share one class and differ in their tables
// and value rule.
#include <array>
#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/legacy_controller.h"
#include "foundation/legacy_support.h"
#include "foundation/module.h"

namespace fxkit {

enum class ShapeRule {
  WholeFace,  // preset value times slider value, not limited
  BrowMouth,  // one-sided basic face plus small item, limited per item
  FaceEye,    // two-sided basic face plus small item, limited per item
};

struct ShapeTag {
  int item;
  std::string_view tag;
};

struct ShapeMember {
  std::string_view id;  // the package role; module "face/face-shape-<id>"
  ShapeRule rule;
  std::string_view path;
  std::string_view basicTag;
  std::span<const ShapeTag> smallTags;
  std::span<const int> twoSided;  // small items whose slider is neutral at 0.5
  int itemCount;                  // items 1 to itemCount exist in the member
};

std::span<const ShapeMember> shapeMembers();
const ShapeMember* findShapeMember(std::string_view id);

class FaceShapePreset : public LegacyController {
 public:
  static constexpr int kItems = 24;
  static constexpr int kFaceListLimit = 11;  // slots 0 to 10 of the detection bundle

  explicit FaceShapePreset(const ShapeMember& member);

  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value& code) override;
  HandlerResult handleNodeUpdate(LegacyContext& ctx, const Value& path, const Value& tag,
                                 const Value& percentage) override;
  HandlerResult handleFaceInfoEvent(LegacyContext& ctx, const Value& faceInfo) override;

 private:
  using FaceList = std::map<int, int>;  // face slot to tracking id

  void initialise(LegacyContext& ctx);
  void readFaceList(LegacyContext& ctx);
  // Selects by slot or by id and re-sends the selected face; false when the update stops.
  bool select(Feature& f, std::string_view tag, double value);
  void remember(std::string_view tag, double value);
  int smallItem(std::string_view tag) const;  // 0: not a small-item tag
  bool twoSided(int item) const;

  double smallPart(int item, double p) const;
  double basicPart(int item, double p) const;
  struct FeatureKeys;
  // Item writes by id; where one is given, the writes go into it instead of to the feature.
  using Writes = std::vector<std::pair<IntensityId, double>>;
  void writeItem(Feature& f, const FeatureKeys& keys, int item, Writes* out = nullptr);
  void smallUpdate(Feature& f, int item, double p, Writes* out = nullptr);
  void basicUpdate(Feature& f, double p, Writes* out = nullptr);
  void resend(Feature& f, int id, int slot);

  const ShapeMember& member_;
  InitFlag init_;
  int currentIndex_ = -1;
  FaceList faceDetIDArray_;
  std::map<int, double> basicIntensitys_;
  std::map<int, std::map<int, double>> tempIntensitys_;
  // Per item (index 1 to 24): the small-item and basic-face parts of the face being written.
  std::array<double, kItems + 1> organParamSpecific_{};
  std::array<double, kItems + 1> organParamCurrent_{};

  // The item keys and the face-id key as ids of the feature they were resolved on: a re-send
  // writes dozens of items, by id.
  struct FeatureKeys {
    const Feature* feature = nullptr;
    IntensityId faceId = 0;
    std::array<IntensityId, kItems + 1> items{};
  };
  const FeatureKeys& keysOf(Feature& f);
  FeatureKeys keys_;

  // A slot's re-send, for the feature it was worked out on: its item writes, and both parts
  // as the writing left them. Cleared whenever a remembered value changes.
  struct Resend {
    const Feature* feature = nullptr;
    Writes writes;
    std::array<double, kItems + 1> specific{};
    std::array<double, kItems + 1> current{};
  };
  std::map<int, Resend> resends_;
};

}  // namespace fxkit
