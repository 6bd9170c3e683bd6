#pragma once
// The stand-in for the engine's algorithm graph: named graphs of named nodes whose parameters
// controllers set, and the results its algorithms delivered. It runs no algorithm; it keeps
// what was set and what the host supplies as results, for tests and the trace.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/value.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene.h"

namespace fxkit {

// One entry of an algorithm's result: named images.
struct AlgorithmResult {
  std::map<std::string, std::shared_ptr<const ImageBuffer>, std::less<>> images;
  // Null when the result holds no image of that name.
  const ImageBuffer* image(std::string_view name) const;
  // The box of the area the result covers, left, bottom, right and top in canvas coordinates
  // (min and max x and y); absent when the algorithm gives none.
  std::optional<Box> box;
};

class AlgorithmGraph : public Service {
 public:
  explicit AlgorithmGraph(TraceHub* hub = nullptr) : hub_(hub) {}

  void setNodeInt(std::string_view graph, std::string_view node, std::string_view param, int value);
  // Absent when never set.
  std::optional<int> nodeInt(std::string_view graph, std::string_view node,
                             std::string_view param) const;
  void setNodeString(std::string_view graph, std::string_view node, std::string_view param,
                     std::string_view value);
  std::optional<std::string> nodeString(std::string_view graph, std::string_view node,
                                        std::string_view param) const;
  // Turns a node on (traced as its parameter "enabled").
  void enableNode(std::string_view graph, std::string_view node);
  bool nodeEnabled(std::string_view graph, std::string_view node) const;
  // Parameter writes so far, of any kind.
  int writeCount() const { return writes_; }

  // The textures the algorithms read, by input slot; null clears a slot. Putting a texture on
  // a slot is a feed: it starts the wait of results made to follow one.
  void setInput(int slot, TexturePtr texture);
  const TexturePtr& input(int slot) const;
  int feedCount(int slot) const;
  // A result that becomes the node's `frames` frames (tick calls) after the next feed of
  // `slot`; at once on that feed when `frames` is 0.
  void setResultAfterFeed(std::string_view effect, std::string_view node, int entry,
                          AlgorithmResult r, int slot, int frames);
  // One frame has passed.
  void tick();
  // Whether a frame stage already ticks the graph.
  bool ticked = false;

  // The result of an effect's algorithm node, entry by entry; replaces an earlier one.
  void setResult(std::string_view effect, std::string_view node, int entry, AlgorithmResult r);
  // Null when the node delivered nothing for that entry.
  const AlgorithmResult* result(std::string_view effect, std::string_view node, int entry) const;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  TraceHub* hub_;
  std::map<Key, int> ints_;
  std::map<Key, std::string> strings_;
  std::map<std::pair<std::string, std::string>, bool> enabled_;
  std::map<int, TexturePtr> inputs_;
  std::map<int, int> feeds_;
  struct Pending {
    std::string effect, node;
    int entry;
    AlgorithmResult result;
    int slot, frames;
    bool fed = false;
  };
  std::vector<Pending> pending_;
  void tick(bool frame);
  void trace(std::string_view graph, std::string_view node, std::string_view param,
             std::string_view type, Value value) const;
  template <class V>
  using ByName = std::map<std::string, V, std::less<>>;
  ByName<ByName<std::map<int, AlgorithmResult>>> results_;  // effect, node, entry
  int writes_ = 0;
};

// The scene's algorithm graph, attached on first use.
AlgorithmGraph& algorithmGraph(Scene& scene);

}  // namespace fxkit
