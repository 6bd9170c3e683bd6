/*
 * Stores node parameters, input textures and algorithm results under their names, and computes no
 * result itself. Parameter writes go into a map, raise one shared counter and are then traced if
 * the hub wants them. A result is either set directly or parked until its input slot is fed;
 * setInput and tick() then move it among the results that result() reads.
 */
#include "engine/services/algorithm_graph.h"

namespace fxkit {

void AlgorithmGraph::trace(std::string_view graph, std::string_view node, std::string_view param,
                           std::string_view type, Value value) const {
  // The hub may be null, as it is by default; parameters are then stored and counted without a
  // trace.
  if (!hub_ || !hub_->wants(TraceOp::Algorithm)) return;
  TraceRecord r{"algorithm", {}};
  r.add("graph", graph).add("node", node).add("param", param).add("type", type).add("value", std::move(value));
  hub_->emit(r);
}

void AlgorithmGraph::setNodeInt(std::string_view graph, std::string_view node,
                                std::string_view param, int value) {
  // Integers and strings live in separate maps, so writing one kind under a key leaves a value of
  // the other kind in place.
  ints_.insert_or_assign(Key{graph, node, param}, value);
  ++writes_;
  trace(graph, node, param, "int", value);
}

void AlgorithmGraph::setNodeString(std::string_view graph, std::string_view node,
                                   std::string_view param, std::string_view value) {
  strings_.insert_or_assign(Key{graph, node, param}, std::string(value));
  ++writes_;
  trace(graph, node, param, "string", std::string(value));
}

std::optional<std::string> AlgorithmGraph::nodeString(std::string_view graph, std::string_view node,
                                                      std::string_view param) const {
  auto it = strings_.find(Key{graph, node, param});
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

void AlgorithmGraph::enableNode(std::string_view graph, std::string_view node) {
  enabled_.insert_or_assign({std::string(graph), std::string(node)}, true);
  ++writes_;
  trace(graph, node, "enabled", "bool", true);
}

bool AlgorithmGraph::nodeEnabled(std::string_view graph, std::string_view node) const {
  auto it = enabled_.find({std::string(graph), std::string(node)});
  return it != enabled_.end() && it->second;
}

// A null texture is stored as such, so input() gives null as for an unused slot, while the feed
// count and the parked results stay as they were.
void AlgorithmGraph::setInput(int slot, TexturePtr texture) {
  const bool feed = texture != nullptr;
  inputs_.insert_or_assign(slot, std::move(texture));
  if (!feed) return;
  ++feeds_[slot];
  for (Pending& p : pending_)
    if (p.slot == slot) p.fed = true;
  // Delivers results parked with 0 frames at once; the feed itself does not count as a frame.
  tick(false);
}

const TexturePtr& AlgorithmGraph::input(int slot) const {
  // Gives the returned reference something lasting to refer to when the slot has no entry.
  static const TexturePtr none;
  auto it = inputs_.find(slot);
  return it == inputs_.end() ? none : it->second;
}

int AlgorithmGraph::feedCount(int slot) const {
  auto it = feeds_.find(slot);
  return it == feeds_.end() ? 0 : it->second;
}

void AlgorithmGraph::setResultAfterFeed(std::string_view effect, std::string_view node, int entry,
                                        AlgorithmResult r, int slot, int frames) {
  // One wait at most is kept per effect, node and entry. A new one drops the old and starts unfed,
  // so it needs a feed that comes after this call.
  std::erase_if(pending_, [&](const Pending& p) { return p.effect == effect && p.node == node && p.entry == entry; });
  pending_.push_back({std::string(effect), std::string(node), entry, std::move(r), slot, frames});
}

void AlgorithmGraph::tick() { tick(true); }

// `frame`: a frame has passed (rather than a feed come).
void AlgorithmGraph::tick(bool frame) {
  // Results whose slot is not yet fed do not count down. With `frames` 2, the feed leaves 2, the
  // first frame leaves 1, and the second reaches 0 and delivers. A further feed during the wait
  // does not restart it.
  std::erase_if(pending_, [&](Pending& p) {
    if (!p.fed) return false;
    if (frame) --p.frames;
    if (p.frames > 0) return false;
    setResult(p.effect, p.node, p.entry, std::move(p.result));
    return true;
  });
}

std::optional<int> AlgorithmGraph::nodeInt(std::string_view graph, std::string_view node,
                                           std::string_view param) const {
  auto it = ints_.find(Key{graph, node, param});
  if (it == ints_.end()) return std::nullopt;
  return it->second;
}

// Null also when the name is present but holds a null pointer.
const ImageBuffer* AlgorithmResult::image(std::string_view name) const {
  auto it = images.find(name);
  return it == images.end() ? nullptr : it->second.get();
}

void AlgorithmGraph::setResult(std::string_view effect, std::string_view node, int entry,
                               AlgorithmResult r) {
  results_[std::string(effect)][std::string(node)].insert_or_assign(entry, std::move(r));
}

// The pointer leads into the map. A later setResult for the same entry assigns in place, so a
// pointer still held then shows the new result.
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
  // Looks first because addService throws when a service of the type is already there.
  if (auto* g = scene.service<AlgorithmGraph>()) return *g;
  return scene.addService(std::make_unique<AlgorithmGraph>(&scene.trace()));
}

}  // namespace fxkit
