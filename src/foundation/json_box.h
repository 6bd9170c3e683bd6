#pragma once
// A box written in JSON as [left, bottom, right, top] in canvas coordinates.
#include "engine/render/mesh.h"
#include "foundation/json_at.h"

namespace fxkit {

// Four finite numbers (within ±16384), left not above right and bottom not above top; anything
// else fails at `at`.
Box loadBox(const JsonAt& at);

}  // namespace fxkit
