// The chain description ("renderChain.json") a render-chain controller reads, then the
// flattening of its groups that building the chain starts with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/json_at.h"
#include "tone/render_chain_reader.h"

using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const Json j =
        parseJsonText(std::string(reinterpret_cast<const char*>(data), size), "renderChain.json");
    ChainNotes notes;
    ChainDescription chain = readChainDescription(JsonAt(j, "renderChain.json"), notes);
    flattenGroups(chain);
  } catch (const LoadError&) {
  }
  return 0;
}
