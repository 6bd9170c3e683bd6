#pragma once
// The stand-in for the engine's algorithm graph: named graphs of named nodes whose parameters
// controllers set. It runs no algorithm; it keeps what was set, for tests and the trace.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/scene.h"

namespace fxkit {

class AlgorithmGraph : public Service {
 public:
  explicit AlgorithmGraph(TraceHub* hub = nullptr) : hub_(hub) {}

  void setNodeInt(std::string_view graph, std::string_view node, std::string_view param, int value);
  // Absent when never set.
  std::optional<int> nodeInt(std::string_view graph, std::string_view node, std::string_view param) const;
  // Parameter writes so far, of any kind.
  int writeCount() const { return writes_; }

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  TraceHub* hub_;
  std::map<Key, int> ints_;
  int writes_ = 0;
};

// The scene's algorithm graph, attached on first use.
AlgorithmGraph& algorithmGraph(Scene& scene);

}  // namespace fxkit
