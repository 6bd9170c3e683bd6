#pragma once
// The slider bridge `ImageBusinessSlider`: one host slider key onto one material parameter
// with a fixed mapping. One configurable class; every package's bridge is a row of the
// member table.
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/module.h"

namespace fxkit {

struct BridgeTarget {
  bool kindTest;            // only set-intensity events qualify
  std::string_view key;     // argument 0
  std::size_t arg;          // where the value is
  std::string_view entity;  // whose renderer's material is written
  std::string_view param;   // written as a float
  double (*map)(double);
};

struct BridgeMember {
  std::string_view id;  // the package role; module "slider_bridge/<id>"
  std::span<const BridgeTarget> targets;
};

// Every member of the table; an empty member has no targets.
std::span<const BridgeMember> bridgeMembers();
const BridgeMember* findBridgeMember(std::string_view id);

class ImageBusinessSlider : public Controller {
 public:
  explicit ImageBusinessSlider(const BridgeMember& member);

  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;

  // Per member: the keys it handles are its targets' keys.
  static const ClassInfo& infoOf(const BridgeMember& member);

 private:
  struct Bound {
    Material* material = nullptr;
    ParamId id = 0;
  };
  const BridgeMember& member_;
  std::vector<Bound> bound_;
};

}  // namespace fxkit
