#pragma once
// Reading the numbers that host events carry as lists.
#include <cstddef>
#include <optional>
#include <span>

#include "core/value.h"

namespace fxkit {

// Fills `out` from a list of exactly out.size() finite numbers (or, for three, a typed
// 3-vector); false, leaving `out` unspecified, otherwise.
bool finiteNumbers(const Value& v, std::span<double> out);
// A list of three finite numbers or a typed 3-vector.
std::optional<Vec3> vec3Arg(const Value& v);
// A colour sent as a list of four finite numbers, a typed 4-vector or a colour; nothing
// otherwise.
std::optional<Vec4> colourArg(const Value& v);

}  // namespace fxkit
