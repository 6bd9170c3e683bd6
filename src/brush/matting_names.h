#pragma once
// Names the cutout tools share with the interactive matting node and with each other.
#include <string_view>

namespace fxkit::matting {
inline constexpr std::string_view kGraph = "plexo_defaut_graph";
inline constexpr std::string_view kNode = "interactive_matting_0";
inline constexpr std::string_view kReinit = "interactive_matting_reinit";
inline constexpr std::string_view kStepCount = "interactive_matting_step_count";
inline constexpr std::string_view kModelName = "model_name";
// The image of the node's result that holds the alpha mask.
inline constexpr std::string_view kMask = "mask";
}  // namespace fxkit::matting
