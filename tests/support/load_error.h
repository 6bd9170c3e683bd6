#pragma once
// The message a loader refuses input with, for tests that check what it names.
#include <string>

#include "foundation/load_error.h"

namespace fxkit::test {

// The message of the LoadError that `f` throws, or "" when it throws none.
template <class F>
std::string loadError(F f) {
  try {
    f();
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace fxkit::test
