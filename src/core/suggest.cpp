#include "core/suggest.h"

#include <algorithm>

namespace fxkit {

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Optimal string alignment over three rows.
  const std::size_t n = b.size();
  std::vector<std::size_t> prev2(n + 1), prev(n + 1), cur(n + 1);
  for (std::size_t j = 0; j <= n; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= n; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[n];
}

std::optional<std::string> nearestName(std::string_view name,
                                       const std::vector<std::string>& candidates) {
  // The distance takes time in the product of the lengths: a name longer than any name worth
  // suggesting gets none, and a candidate is compared only when its length leaves it a
  // chance (the distance is at least the difference of the lengths), so a 15 MiB name costs
  // nothing and no pair costs more than kMaxSuggestedLength squared.
  if (name.size() > kMaxSuggestedLength) return std::nullopt;
  const std::size_t limit = std::max<std::size_t>(1, name.size() / 3);
  std::optional<std::string> best;
  std::size_t bestDistance = limit + 1;
  for (const auto& c : candidates) {
    if (c.size() > name.size() + limit || name.size() > c.size() + limit) continue;
    const std::size_t d = editDistance(name, c);
    if (d == 0) return std::nullopt;
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  auto near = nearestName(name, candidates);
  return near ? "; did you mean \"" + *near + "\"?" : "";
}

}  // namespace fxkit
