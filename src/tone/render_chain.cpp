/*
 * Rewrites a list of passes in place until the visible ones have settled sources and texture
 * slots. The steps build on each other: flattening yields the final list, `VisiblePasses` indexes
 * it by position, the pass-through step settles sources and screen sizes, and slot allocation
 * counts readers from those sources and compares those sizes. Run out of order, they would work on
 * stale positions or wrong counts. Hidden passes stay in the list but get no slot.
 */
#include "tone/render_chain.h"

#include <algorithm>

namespace fxkit {

namespace {

constexpr std::string_view kGroupInput = "subLinkInput";
constexpr std::string_view kPassThrough = "input";

ChainInput* findInput(std::vector<ChainInput>& inputs, std::string_view name) {
  for (ChainInput& in : inputs)
    if (in.name == name) return &in;
  return nullptr;
}

void renameSources(std::vector<ChainInput>& inputs, const std::string& from,
                   const std::string& to) {
  for (ChainInput& in : inputs)
    if (in.source == from) in.source = to;
}

}  // namespace

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Empty pieces are dropped, so "a..b" counts as two pieces in the callers' size tests.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

void flattenGroups(ChainDescription& chain) {
  std::vector<ChainPass> flat;
  flat.reserve(chain.link.size());
  for (std::size_t i = 0; i < chain.link.size(); ++i) {
    ChainPass& entry = chain.link[i];
    if (!entry.subLink) {
      flat.push_back(std::move(entry));
      continue;
    }
    for (ChainPass& member : *entry.subLink) {
      for (ChainInput& in : member.input) {
        if (!in.source) continue;
        const auto pieces = split(*in.source, '.');
        if (pieces.size() != 2 || pieces[0] != kGroupInput) continue;
        // With a group input "tex" fed by "INPUT0", a member's "subLinkInput.tex" becomes
        // "INPUT0". A name that the group does not supply leaves the input without a source.
        const ChainInput* given = findInput(entry.subLinkInput, pieces[1]);
        in.source = given ? given->source : std::nullopt;
      }
    }
    // An empty group has no result that later passes could read.
    if (entry.subLinkName && !entry.subLink->empty()) {
      // Read before the members are moved out below. For a group of A and B, a later source equal
      // to the group's name becomes "B".
      const std::string last = entry.subLink->back().entityName;
      for (std::size_t j = i + 1; j < chain.link.size(); ++j) {
        renameSources(chain.link[j].input, *entry.subLinkName, last);
        renameSources(chain.link[j].subLinkInput, *entry.subLinkName, last);
      }
    }
    for (ChainPass& member : *entry.subLink) flat.push_back(std::move(member));
  }
  chain.link = std::move(flat);
}

// The keys are views of the passes' own names, so the vector has to outlive this object and must
// not be resized or reordered. Positions are added in ascending order, which the binary search in
// `before` needs.
VisiblePasses::VisiblePasses(const std::vector<ChainPass>& link) {
  for (std::size_t i = 0; i < link.size(); ++i)
    if (link[i].visible) byName_[link[i].entityName].push_back(static_cast<int>(i));
}

std::span<const int> VisiblePasses::named(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return {};
  return it->second;
}

std::span<const int> VisiblePasses::before(std::string_view name, int before) const {
  std::span<const int> all = named(name);
  // Positions 1, 4 and 6 with `before` 4 give just 1.
  return all.first(std::lower_bound(all.begin(), all.end(), before) - all.begin());
}

void prepareScreenAndPassThrough(std::vector<ChainPass>& link, const VisiblePasses& visible,
                                 ChainSize inputSize) {
  for (auto it = link.rbegin(); it != link.rend(); ++it) {
    if (!it->visible) continue;
    it->renderTextureType = kScreenTexture;
    break;
  }
  for (ChainPass& p : link)
    if (p.visible && p.renderTextureType == kScreenTexture) p.outputSize = inputSize;

  // Going in chain order settles references to references: once B's input x has changed from
  // "A.input.x" to "INPUT0", a later "B.input.x" gives "INPUT0" too. A name that no visible pass
  // has leaves the source as it is.
  for (ChainPass& p : link) {
    if (!p.visible) continue;
    for (ChainInput& in : p.input) {
      if (!in.source) continue;
      const auto pieces = split(*in.source, '.');
      if (pieces.size() != 3 || pieces[1] != kPassThrough) continue;
      // Each match in turn replaces the source by what it takes as that input. The last one
      // wins, but where a pass matches itself it reads its inputs as replaced so far.
      for (int k : visible.named(pieces[0])) {
        const ChainInput* taken = findInput(link[k].input, pieces[2]);
        in.source = taken ? taken->source : std::nullopt;
      }
    }
  }
}

void allocateSlots(std::vector<ChainPass>& link, const VisiblePasses& visible, bool share,
                   std::vector<ChainSlot>& table, const CreateSlotTexture& create) {
  // Readers of each pass's result: every later visible pass's input naming it, counted from
  // the end so that passes sharing a name cost no more than the others.
  std::vector<int> readers(link.size(), 0);
  std::unordered_map<std::string_view, int> laterReads;
  for (std::size_t j = link.size(); j-- > 0;) {
    // A pass's readers are looked up before its own inputs are added, so a pass naming itself is
    // not its own reader. Two inputs naming the same pass count twice, and the countdown below
    // takes off two.
    if (!link[j].visible) continue;
    if (auto it = laterReads.find(link[j].entityName); it != laterReads.end())
      readers[j] = it->second;
    for (const ChainInput& in : link[j].input)
      if (in.source) ++laterReads[*in.source];
  }
  auto slot = [&](int number) -> ChainSlot& { return table[number - 1]; };
  // With sharing, slots at 0 or -1 qualify; without it, only those still at -1.
  const int limit = share ? kSlotFree : kSlotNeverUsed;

  for (std::size_t idx = 0; idx < link.size(); ++idx) {
    ChainPass& p = link[idx];
    if (!p.visible) continue;
    const int i = static_cast<int>(idx);
    p.renderTextureIndex = 0;
    int found = 0;
    if (!p.output) {
      const ChainSize size = p.outputSize.value_or(ChainSize{});
      for (std::size_t s = 0; s < table.size() && !found; ++s) {
        const ChainSlot& c = table[s];
        // The size has to match exactly, and a pass without `RTShare` takes no slot that was used
        // before, even a free one.
        if (c.count <= limit && c.size == size && (p.RTShare || c.count < 0))
          found = static_cast<int>(s) + 1;
      }
    } else if (const auto earlier = visible.before(*p.output, i); !earlier.empty()) {
      // A named output means drawing into the slot of the nearest earlier pass of that name. If
      // there is no such pass, or it has no slot, a new slot is tried.
      found = link[earlier.back()].renderTextureIndex;
    }
    if (!found) {
      const int number = static_cast<int>(table.size()) + 1;
      // A failed texture adds no entry, so the next new slot tries the same number again.
      if (TexturePtr t = create(number, p)) {
        table.push_back({std::move(t), p.outputSize.value_or(ChainSize{}), kSlotFree});
        found = number;
      }
    }
    if (found) {
      // A shared slot with two readers goes from 0 to 2 and is free again once both have run. A
      // reserved one starts at 999, far above the free limit. A sharing pass with a named output
      // keeps the count and adds its readers to those still waiting.
      if (!p.RTShare)
        slot(found).count = kSlotReserved;
      else if (!p.output)
        slot(found).count = kSlotFree;
      p.renderTextureIndex = found;
      slot(found).count += readers[idx];
    }
    // This pass has read its inputs: their slots lose one reader each. (Only passes that
    // share a name make this more than one step; the bound on passes bounds them.)
    for (const ChainInput& in : p.input) {
      if (!in.source) continue;
      for (int k : visible.before(*in.source, i))
        if (int s = link[k].renderTextureIndex) --slot(s).count;
    }
  }

  auto lastVisible =
      std::find_if(link.rbegin(), link.rend(), [](const ChainPass& p) { return p.visible; });
  // With the last visible pass on slot 3, passes on 3 move to 1 and those on 1 move to 3; the
  // table itself keeps its order. A 0 here means no visible pass, or one without a slot, and
  // nothing is swapped.
  const int last = lastVisible == link.rend() ? 0 : lastVisible->renderTextureIndex;
  if (last <= 1) return;
  for (ChainPass& p : link) {
    if (!p.visible) continue;
    if (p.renderTextureIndex == last)
      p.renderTextureIndex = 1;
    else if (p.renderTextureIndex == 1)
      p.renderTextureIndex = last;
  }
}

}  // namespace fxkit
