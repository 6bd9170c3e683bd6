#pragma once
// The render-chain controller (`graphBuild`): reads the package's chain description at start,
// binds each pass to its entity's material and has the utility module build the chain. In
// the authoring tool it also writes the effect's authoring values to its filter pass every
// frame; in the app the slider alone drives that pass.
#include <span>
#include <string_view>
#include <vector>

#include "foundation/controller.h"
#include "foundation/module.h"
#include "tone/render_chain_utils.h"

namespace fxkit {

struct AuthoringValue {
  std::string_view name;
  double value;
  double min, max;  // the editor slider's range
};

struct GraphBuildMember {
  std::string_view id;          // module "tone/render-chain" or "tone/render-chain/<id>"
  std::string_view filterPass;  // the pass that receives the authoring values
  std::span<const AuthoringValue> values;
};

std::span<const GraphBuildMember> graphBuildMembers();
// "tone/render-chain" for the plain builder, else "tone/render-chain/<id>".
std::string graphBuildModuleId(const GraphBuildMember& m);

class GraphBuild : public Controller {
 public:
  explicit GraphBuild(const GraphBuildMember& member);

  double curTime = 0;
  Value inputTexture;  // a texture reference supplied by the package

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void bindFields(FieldBinder& b) override;

  const RenderChainState& chain() const { return chain_; }

  static const ClassInfo& infoOf(const GraphBuildMember& member);
  // At load: decodes the PNGs that start will use (a stored inputTexture naming one, the
  // description's "Tex" values), so that one that is not a whole PNG, or past the image
  // limit, stops the load. What start reports itself (a missing file or description) waits.
  static void readAtLoad(EffectContext& fx, HostComponent& hc, const JsonAt& component);

 private:
  void bindPasses(HostComponent& hc);

  const GraphBuildMember& member_;
  std::vector<double> values_;
  RenderChainState chain_;
  const RenderChainUtils* Utils = nullptr;
};

}  // namespace fxkit
