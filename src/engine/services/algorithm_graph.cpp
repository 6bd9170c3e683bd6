#include "engine/services/algorithm_graph.h"

namespace fxkit {

void AlgorithmGraph::setNodeInt(std::string_view graph, std::string_view node,
                                std::string_view param, int value) {
  ints_.insert_or_assign(Key{graph, node, param}, value);
  ++writes_;
  if (hub_ && hub_->wants(TraceOp::Algorithm)) {
    TraceRecord r{"algorithm", {}};
    r.add("graph", graph)
        .add("node", node)
        .add("param", param)
        .add("type", "int")
        .add("value", value);
    hub_->emit(r);
  }
}

std::optional<int> AlgorithmGraph::nodeInt(std::string_view graph, std::string_view node,
                                           std::string_view param) const {
  auto it = ints_.find(Key{graph, node, param});
  if (it == ints_.end()) return std::nullopt;
  return it->second;
}

const ImageBuffer* AlgorithmResult::image(std::string_view name) const {
  auto it = images.find(name);
  return it == images.end() ? nullptr : it->second.get();
}

void AlgorithmGraph::setResult(std::string_view effect, std::string_view node, int entry,
                               AlgorithmResult r) {
  results_[std::string(effect)][std::string(node)].insert_or_assign(entry, std::move(r));
}

const AlgorithmResult* AlgorithmGraph::result(std::string_view effect, std::string_view node,
                                              int entry) const {
  auto e = results_.find(effect);
  if (e == results_.end()) return nullptr;
  auto n = e->second.find(node);
  if (n == e->second.end()) return nullptr;
  auto r = n->second.find(entry);
  return r == n->second.end() ? nullptr : &r->second;
}

AlgorithmGraph& algorithmGraph(Scene& scene) {
  if (auto* g = scene.service<AlgorithmGraph>()) return *g;
  return scene.addService(std::make_unique<AlgorithmGraph>(&scene.trace()));
}

}  // namespace fxkit
