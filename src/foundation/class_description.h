#pragma once
// A controller class as `fxkit describe` lists it: its property declarations (both forms), the
// event keys it declares and the values stored for it, as JSON and as lines for people. The
// host's controllers and the sections that hold a controller class (the canvas's stroke
// controller) share it.
#include <ostream>
#include <string>

#include "core/value.h"
#include "foundation/json_at.h"
#include "foundation/module.h"

namespace fxkit {

// {"class", "properties", "annotations" (Form B, when declared), "eventKeys" (when declared),
// "takesNoKeys" (true, when its event hook reads no keys), "stored"}.
Json describeClass(const ClassEntry& cls, const ValueMap& stored);
// The lines of a describeClass object, each starting with `indent`.
void printClass(const Json& c, std::ostream& out, const std::string& indent);

// How the lines for people show a package's text (names, keys) and JSON values: escaped for a
// terminal once, as they are printed (core/printable.h), after JSON's own escaping for values.
std::string shownText(const Json& text);
std::string shownJson(const Json& value);

}  // namespace fxkit
