#pragma once
// Reading a chain description ("renderChain.json") into its data model.
#include <string>

#include "foundation/json_at.h"
#include "tone/render_chain.h"

namespace fxkit {

// Throws LoadError naming the file and the place ("link[2].outputSize.width").
ChainDescription readChainDescription(const JsonAt& top);

}  // namespace fxkit
