/*
 * Looks up snapshot looks by name or value in one table, and flattens RGBA pixels over black in
 * integer arithmetic, leaving the input untouched.
 */
#include "engine/assets/snapshot_look.h"

namespace fxkit {

namespace {
struct LookName {
  SnapshotLook look;
  const char* name;
};
constexpr LookName kLookNames[] = {
    {SnapshotLook::Rgba, "rgba"}, {SnapshotLook::Black, "black"}, {SnapshotLook::Grey, "grey"}};

// Rec. 709 luma weights, in 1/10000.
constexpr int kLuma[3] = {2126, 7152, 722};
}  // namespace

std::optional<SnapshotLook> snapshotLookNamed(const std::string& name) {
  for (const auto& l : kLookNames)
    if (name == l.name) return l.look;
  return std::nullopt;
}

const char* snapshotLookName(SnapshotLook look) {
  for (const auto& l : kLookNames)
    if (look == l.look) return l.name;
  return "rgba";
}

std::vector<std::uint8_t> lookedAs(const std::vector<std::uint8_t>& rgba, SnapshotLook look) {
  std::vector<std::uint8_t> px = rgba;
  if (look == SnapshotLook::Rgba) return px;
  // The bound skips a trailing group of fewer than four bytes.
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const int a = px[i + 3];
    int c[3];
    if (look == SnapshotLook::Grey) {
      // The luma of the exact composite over black, rounded once: Σ w·p·a / (255 · 10000).
      constexpr int kScale = 255 * 10000;
      // The weights add up to 10000, so the largest product below is 255 · 10000 · 255, about 650
      // million, which fits a 32-bit int.
      const int weighted = px[i] * kLuma[0] + px[i + 1] * kLuma[1] + px[i + 2] * kLuma[2];
      c[0] = c[1] = c[2] = (weighted * a + kScale / 2) / kScale;
    } else {
      // Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
      // truncation would give 100.
      for (int k = 0; k < 3; ++k) c[k] = (px[i + k] * a + 127) / 255;  // over black
    }
    for (int k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>(c[k]);
    px[i + 3] = 255;
  }
  return px;
}

}  // namespace fxkit
