#pragma once
// The automatic cutout (class `stroke_lua` of its two packages): a generated stroke shown raw
// while it is painted; when its input ends its coverage, shrunk to the matting's working size,
// is fed to the interactive matting node, and once the node's result arrives the result's mask,
// not the raw stroke, is composited, over the stroke box grown to the result's box. Only then
// are the crops made and the drawing resources released (its own real finish). The canvas's
// shared table counts the matting steps across undo and redo.
#include <string_view>

#include "brush/stroke_frame.h"
#include "foundation/properties.h"

namespace fxkit {

struct AutoCutoutMember {
  std::string_view id;         // package role: module "brush/<id>"
  std::string_view modelName;  // the node's "model_name" set at start; empty: left as it is
};

class AutoCutoutStroke : public GeneratedStroke {
 public:
  static constexpr std::string_view kTag = "KX_EFFECT_TAG Cutout-Auto";
  explicit AutoCutoutStroke(const AutoCutoutMember& member) : GeneratedStroke(kTag), member_(member) {}
  static const ClassInfo& classInfo();

  void onStrokeUpdate(HostComponent& comp, double deltaTime) override;
  void onStrokeRender(HostComponent& comp, const TexturePtr& target) override;
  void onStrokeFinish() override { strokeFinished = true; }
  void onStrokeRealFinish(Scene& scene);
  void bindFields(FieldBinder& b) override;

  // The matting's working size for a w × h texture: the shorter side 256, the aspect kept,
  // unrounded; a zero side gives the size back.
  static Vec2 getAlgorithmProperSize(double w, double h);
  // Grows `box` to hold the other box (z untouched).
  static void expandBBox(Box& box, double minX, double minY, double maxX, double maxY);
  // Whether the boxes overlap; touching counts. False when either is absent.
  static bool intersects(const Box* a, const Box* b);
  // The alpha threshold of a matting mask whose longer side is n pixels.
  static double threshold(double n);

 protected:
  void startMember(HostComponent& comp, StrokeCanvas& canvas) override;

 private:
  void fetchMatting(Scene& scene);
  void feed(Scene& scene);
  int counter() const;

  const AutoCutoutMember& member_;
  StrokeCanvas* canvas_ = nullptr;
  KeyValueTable* table_ = nullptr;  // the canvas's shared table: kept for undo and redo
  TexturePtr mattingTex, maskTex;
  MeshPtr wholeMesh_;  // copies the coverage whole into the mask
  bool strokeFinished = false;
  int activeCount = 0;
};

// The automatic cutout's packages, by role: modules "brush/<id>".
std::span<const AutoCutoutMember> autoCutoutMembers();

}  // namespace fxkit
