#pragma once
// JSON text written straight into a caller's buffer, for output that must keep up with the
// writes it reports (the trace): no document is built and nothing is allocated once the
// buffer has grown.
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/value.h"

namespace fxkit {

// A number rounded to 15 significant digits, printed as that rounded text itself, so that
// float noise (0.21000999999999980) does not hide the value a formula means (0.21001).
// Integral values print without a fraction; NaN and infinities print as null.
void appendJsonNumber(std::string& out, double d);
// Numbers as a JSON array, each as appendJsonNumber writes it.
void appendJsonNumbers(std::string& out, std::initializer_list<double> numbers);
// The number's value after that rounding (what a reader of the text gets back).
double roundedNumber(double d);

// A quoted JSON string; bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view s);

// Numbers, texts, bools, absent (null), lists and maps (keys in order), vectors and colours
// as arrays, a texture by its name and an image by its size.
void appendJsonValue(std::string& out, const Value& v);

}  // namespace fxkit
