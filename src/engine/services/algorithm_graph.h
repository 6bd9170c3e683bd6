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

#include "core/value.h"
#include "engine/scene.h"

namespace fxkit {

// One entry of an algorithm's result: named images.
struct AlgorithmResult {
  std::map<std::string, std::shared_ptr<const ImageBuffer>, std::less<>> images;
  // Null when the result holds no image of that name.
  const ImageBuffer* image(std::string_view name) const;
};

class AlgorithmGraph : public Service {
 public:
  explicit AlgorithmGraph(TraceHub* hub = nullptr) : hub_(hub) {}

  void setNodeInt(std::string_view graph, std::string_view node, std::string_view param, int value);
  // Absent when never set.
  std::optional<int> nodeInt(std::string_view graph, std::string_view node,
                             std::string_view param) const;
  // Parameter writes so far, of any kind.
  int writeCount() const { return writes_; }

  // The result of an effect's algorithm node, entry by entry; replaces an earlier one.
  void setResult(std::string_view effect, std::string_view node, int entry, AlgorithmResult r);
  // Null when the node delivered nothing for that entry.
  const AlgorithmResult* result(std::string_view effect, std::string_view node, int entry) const;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  TraceHub* hub_;
  std::map<Key, int> ints_;
  template <class V>
  using ByName = std::map<std::string, V, std::less<>>;
  ByName<ByName<std::map<int, AlgorithmResult>>> results_;  // effect, node, entry
  int writes_ = 0;
};

// The scene's algorithm graph, attached on first use.
AlgorithmGraph& algorithmGraph(Scene& scene);

}  // namespace fxkit
