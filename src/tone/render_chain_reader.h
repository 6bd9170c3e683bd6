#pragma once
// Reading a chain description ("renderChain.json") into its data model, leniently: what a
// pass cannot use is left out and reported, and the rest of the chain is built.
#include <string>
#include <vector>

#include "foundation/json_at.h"
#include "tone/render_chain.h"

namespace fxkit {

// The most entries (passes, groups and their members, usable or not) one description may hold.
inline constexpr std::size_t kMaxChainPasses = 1024;

// What reading went on without, each message naming the file and the place: keys it does not
// read and nested groups left unexpanded (warnings), passes left out (errors).
struct ChainNotes {
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

// Throws LoadError naming the file and the place ("link[2]") when no chain can be read at
// all: the top is not an object, `link` is not a list, `isUseRTShare` is not a boolean, or
// there are more than kMaxChainPasses entries.
ChainDescription readChainDescription(const JsonAt& top, ChainNotes& notes);

}  // namespace fxkit
