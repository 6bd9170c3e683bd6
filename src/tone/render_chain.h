#pragma once
// The chain description of a multi-pass package and the steps of building its chain that
// need no engine: flattening groups, resolving pass-through inputs and allocating render
// texture slots with sharing.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/linalg.h"
#include "engine/render/texture.h"

namespace fxkit {

class Material;

// A texture input of a pass: a material parameter and where its texture comes from
// (absent: JSON null, skipped).
struct ChainInput {
  std::string name;
  std::optional<std::string> source;
};

// A fixed material value: a number ("Float"), a whole number ("Int"), a package texture path
// ("Tex") or a vector ("Vec2", "Vec3", "Vec4").
struct ChainProp {
  enum class Kind { Float, Int, Tex, Vec2, Vec3, Vec4 };
  Kind kind;
  std::string name;
  std::variant<double, int, std::string, Vec2, Vec3, Vec4> value;
};

struct ChainSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ChainSize&, const ChainSize&) = default;
};

inline constexpr std::string_view kOffscreenTexture = "RenderTexture";
inline constexpr std::string_view kScreenTexture = "ScreenRenderTexture";
inline constexpr std::string_view kChainInput = "INPUT0";

struct ChainPass {
  std::string entityName;
  bool visible = true;
  std::vector<ChainInput> input;
  std::optional<std::string> output;
  std::optional<ChainSize> outputSize;
  std::string renderTextureType;
  bool RTShare = false;
  std::vector<ChainProp> materialProp;
  // A group: its members replace it in the chain.
  std::optional<std::vector<ChainPass>> subLink;
  std::optional<std::string> subLinkName;
  std::vector<ChainInput> subLinkInput;

  // Where the description gives the entry ("FILE: at link[2]"), for messages.
  std::string place;

  // Set while building.
  Material* material = nullptr;
  int renderTextureIndex = 0;  // slot number from 1; 0: no slot
};

struct ChainDescription {
  std::vector<ChainPass> link;
  bool isUseRTShare = false;
};

// The non-empty pieces of `text` between occurrences of `separator`.
std::vector<std::string> split(std::string_view text, char separator);

// Replaces every group of `link` by its members (one level), their "subLinkInput.<name>"
// sources by the group's inputs, and later references to the group's name by its last member.
void flattenGroups(ChainDescription& chain);

// Reader counts of a texture slot.
inline constexpr int kSlotNeverUsed = -1;
inline constexpr int kSlotFree = 0;
inline constexpr int kSlotReserved = 999;

// One entry of the texture table: a render texture, its size and its reader count.
struct ChainSlot {
  TexturePtr texture;
  ChainSize size;
  int count = kSlotNeverUsed;
};

// The visible passes of a flattened chain by name, in chain order.
class VisiblePasses {
 public:
  explicit VisiblePasses(const std::vector<ChainPass>& link);
  // Positions of the visible passes named `name`, all of them or those before `before`.
  std::span<const int> named(std::string_view name) const;
  std::span<const int> before(std::string_view name, int before) const;

 private:
  std::unordered_map<std::string_view, std::vector<int>> byName_;
};

// Steps 2 and 3 of building: the last visible pass goes to the screen, screen passes take
// the input size, and "P.input.n" sources take what pass P takes as input n. `visible` is of
// `link`; building changes no name or visibility, so one serves every step.
void prepareScreenAndPassThrough(std::vector<ChainPass>& link, const VisiblePasses& visible,
                                 ChainSize inputSize);

// Gives each visible pass a slot of `table` (which holds slot 1 on entry), sharing free
// slots where allowed, then swaps so that the last visible pass is on slot 1. `create` makes
// the texture of a new slot numbered `slot` for `pass`, or returns null when it cannot (the
// pass then gets no slot).
using CreateSlotTexture = std::function<TexturePtr(int slot, const ChainPass& pass)>;
void allocateSlots(std::vector<ChainPass>& link, const VisiblePasses& visible, bool share,
                   std::vector<ChainSlot>& table, const CreateSlotTexture& create);

}  // namespace fxkit
