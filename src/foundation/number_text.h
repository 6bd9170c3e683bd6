#pragma once
// Reading a host value "as a number", the way script controllers convert what they are sent:
// a number stays itself, text that holds a decimal number becomes that number, anything else
// is nothing. NaN and infinities, typed or written as text, are nothing too.
#include <optional>
#include <string_view>

#include "core/value.h"

namespace fxkit {

// Decimal text with optional surrounding spaces and sign: "0.5", " -1e-2 ", "+.5".
std::optional<double> numberFromText(std::string_view text);
std::optional<double> numberFromValue(const Value& v);

}  // namespace fxkit
