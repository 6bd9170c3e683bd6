#include "host/trace_expect.h"

namespace fxkit {

std::optional<TraceMismatch> firstMismatch(std::istream& expected, std::istream& actual) {
  for (std::size_t line = 1;; ++line) {
    std::string e, a;
    const bool he = static_cast<bool>(std::getline(expected, e));
    const bool ha = static_cast<bool>(std::getline(actual, a));
    if (!he && !ha) return std::nullopt;
    if (he != ha || e != a) return TraceMismatch{line, he ? std::optional(e) : std::nullopt,
                                                    ha ? std::optional(a) : std::nullopt};
  }
}

}  // namespace fxkit
