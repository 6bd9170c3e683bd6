#pragma once
// Curved text (the package's `TextAnim`): bends the characters of a laid-out text along a
// quadratic arc, spaced by arc length and tilted to the tangent, then applies the per-character
// rules of the host component's "anim_params". Every seek rebuilds the characters from the
// copy taken at start, so the result depends only on the current settings.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/text_component.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

class TextAnim : public Controller {
 public:
  TextAnim() : Controller(hooksOf<TextAnim>()) {}

  void onStart(HostComponent& hc) override;
  void onSetProperty(std::string_view key, const Value& value) override;
  void seek(double time) override;
  void setDuration(double d) override { duration = d; }
  void clear() override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

  // The name of the package material installed as the shared material on the first seek;
  // empty: none stored.
  std::string sharedMaterial;
  std::optional<double> curveAngle;
  std::optional<double> offsetOnCurve;
  double duration = 0;

  // The rectangle that holds every transformed character after the last rule pass; the text's
  // own rectangle is kept.
  const TextRect& targetSize() const { return target_; }

 private:
  struct Cached {
    std::string code;
    Vec3 position, rotation, scale;
    Vec4 color;
  };
  void setCustomRules();
  void resetChars(std::vector<TextCharacter>& chars) const;
  void curve(std::vector<TextCharacter>& chars, const Value& params);
  void trsc(std::vector<TextCharacter>& chars, const Value& params);
  void updateTargetSize(const std::vector<TextCharacter>& chars);
  // One warning per distinct fault of "anim_params", which is read again at every seek.
  void warnOnce(const std::string& message);

  HostComponent* host_ = nullptr;
  DistanceFieldText* text_ = nullptr;  // owned by the engine
  PlainText* richText_ = nullptr;
  Renderer* renderer_ = nullptr;
  bool first_ = true;
  std::vector<Material*> materials_;
  std::vector<Cached> cached_;
  TextRect target_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace fxkit
