#pragma once
// A trace record's fields read by key for assertions: a missing field or one of another type
// reads as a marker that fails the comparison, never as a crash.
#include <limits>
#include <string>
#include <string_view>

#include "engine/trace.h"

namespace fxkit::test {

inline std::string textField(const TraceRecord& r, std::string_view key) {
  const std::string* t = r[key].asText();
  return t ? *t : "<no text " + std::string(key) + ">";
}

inline double numberField(const TraceRecord& r, std::string_view key) {
  return r[key].asNumber().value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace fxkit::test
