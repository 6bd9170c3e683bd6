#pragma once
// "did you mean ...?": the known name nearest to a misspelt one, by edit distance.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fxkit {

// Insertions, deletions, substitutions and swaps of two neighbours, each counting one.
std::size_t editDistance(std::string_view a, std::string_view b);

// The longest name that gets a suggestion.
inline constexpr std::size_t kMaxSuggestedLength = 256;

// The candidate nearest to `name`, when it is near enough to be a typo of it (at most a
// third of the name's length away, at least one edit); nothing when `name` is itself a
// candidate or is longer than kMaxSuggestedLength. Ties go to the earlier candidate.
std::optional<std::string> nearestName(std::string_view name,
                                       const std::vector<std::string>& candidates);

// The names quoted and joined as messages list them: "a", "b", "c".
template <class Names>
std::string quotedList(const Names& names) {
  std::string out;
  for (const auto& n : names) {
    out += out.empty() ? "\"" : ", \"";
    out += n;
    out += '"';
  }
  return out;
}

// "; did you mean \"frame\"?", or "" when nothing is near.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace fxkit
