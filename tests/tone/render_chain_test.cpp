// Building a chain without an engine: groups, pass-through inputs and texture slots.
#include "tone/render_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/null_driver.h"
#include "engine/render/texture_set.h"

namespace fxkit {
namespace {

constexpr ChainSize kFull{720, 1280};

ChainPass pass(std::string name, std::vector<ChainInput> input, bool share = false) {
  ChainPass p;
  p.entityName = std::move(name);
  p.input = std::move(input);
  p.outputSize = kFull;
  p.renderTextureType = std::string(kOffscreenTexture);
  p.RTShare = share;
  return p;
}

// Runs the engine-free steps as the builder does; new slots get a texture named after them.
std::vector<int> slotsOf(std::vector<ChainPass>& link, bool share,
                         std::vector<ChainSlot>* out = nullptr) {
  std::vector<ChainSlot> table{{nullptr, kFull, kSlotNeverUsed}};
  const VisiblePasses visible(link);
  prepareScreenAndPassThrough(link, visible, kFull);
  static NullDriver driver;
  static TextureSet textures(driver);
  allocateSlots(link, visible, share, table, [](int slot, const ChainPass& p) -> TexturePtr {
    if (p.renderTextureType != kOffscreenTexture && p.renderTextureType != kScreenTexture)
      return nullptr;
    return textures.create({.name = "__tmp_rt_" + std::to_string(slot - 1),
                            .width = p.outputSize->width,
                            .height = p.outputSize->height,
                            .renderTarget = true});
  });
  std::vector<int> slots;
  for (const ChainPass& p : link) slots.push_back(p.renderTextureIndex);
  if (out) *out = table;
  return slots;
}

TEST(RenderChain, SplitKeepsOnlyNonEmptyPieces) {
  EXPECT_EQ(split("a.input.b", '.'), (std::vector<std::string>{"a", "input", "b"}));
  EXPECT_EQ(split("..a..b.", '.'), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(split("", '.').empty());
  EXPECT_EQ(split("INPUT0", '.'), (std::vector<std::string>{"INPUT0"}));
}

TEST(RenderChain, ThreePassesWithoutSharingPutTheLastOnTheOutput) {
  std::vector<ChainPass> link{pass("A", {{"tex", "INPUT0"}}), pass("B", {{"tex", "A"}}),
                              pass("C", {{"tex", "B"}})};
  std::vector<ChainSlot> table;
  // A takes the free output slot, B and C new ones; the swap trades C's slot 3 with A's slot 1.
  EXPECT_EQ(slotsOf(link, false, &table), (std::vector<int>{3, 2, 1}));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].texture->name(), "__tmp_rt_2");
  EXPECT_EQ(link[2].renderTextureType, kScreenTexture);
}

TEST(RenderChain, SharingReusesSlotsWhoseReadersAreServed) {
  std::vector<ChainPass> link{pass("A", {{"tex", "INPUT0"}}, true), pass("B", {{"tex", "A"}}, true),
                              pass("C", {{"tex", "B"}}, true), pass("D", {{"tex", "C"}}, true)};
  std::vector<ChainSlot> table;
  EXPECT_EQ(slotsOf(link, true, &table), (std::vector<int>{2, 1, 2, 1}));
  EXPECT_EQ(table.size(), 2u);
  // Without isUseRTShare the same passes get a slot each.
  for (ChainPass& p : link) p.renderTextureType = std::string(kOffscreenTexture);
  EXPECT_EQ(slotsOf(link, false), (std::vector<int>{4, 2, 3, 1}));
}

TEST(RenderChain, ReservedSlotsAndOutputPasses) {
  // B renders into A's texture; C (no RTShare) never gives its slot back, so D cannot reuse it.
  std::vector<ChainPass> link{pass("A", {{"tex", "INPUT0"}}, true), pass("B", {{"tex", "A"}}, true),
                              pass("C", {{"tex", "B"}}), pass("D", {{"tex", "C"}}, true),
                              pass("E", {{"tex", "D"}, {"other", "A"}}, true)};
  link[1].output = "A";
  link[2].outputSize = ChainSize{100, 50};
  link[3].outputSize = ChainSize{100, 50};
  std::vector<ChainSlot> table;
  // A and B share slot 1; C takes slot 2 (100 × 50) for good, D a new slot 3; E still reads A,
  // so slot 1 is busy and E gets slot 4, which the swap trades with slot 1.
  EXPECT_EQ(slotsOf(link, true, &table), (std::vector<int>{4, 4, 2, 3, 1}));
  EXPECT_EQ(table[1].count, kSlotReserved);
  // An output that names no earlier visible pass gets a new slot of its own.
  std::vector<ChainPass> lone{pass("A", {}, true), pass("B", {}, true)};
  lone[0].output = "nobody";
  EXPECT_EQ(slotsOf(lone, true), (std::vector<int>{2, 1}));
}

TEST(RenderChain, InvisiblePassesGetNoSlotAndAreNoSource) {
  std::vector<ChainPass> link{pass("A", {{"tex", "INPUT0"}}), pass("Hidden", {{"tex", "A"}}),
                              pass("B", {{"tex", "A"}})};
  link[1].visible = false;
  EXPECT_EQ(slotsOf(link, false), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(link[1].renderTextureType,
            kOffscreenTexture);  // only the last visible pass is the screen
}

TEST(RenderChain, PassWithoutTextureGetsNoSlotAndKeepsTheCounts) {
  std::vector<ChainPass> link{pass("A", {{"tex", "INPUT0"}}), pass("Odd", {{"tex", "A"}}),
                              pass("C", {{"tex", "A"}})};
  link[0].RTShare = true;
  link[1].renderTextureType = "CubeTexture";
  link[1].outputSize = ChainSize{10, 10};
  std::vector<ChainSlot> table;
  EXPECT_EQ(slotsOf(link, true, &table), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(table.size(), 2u);
}

TEST(RenderChain, PassThroughTakesWhatTheNamedPassTakes) {
  std::vector<ChainPass> link{pass("A", {{"tex", "INPUT0"}, {"mask", "M"}}),
                              pass("B", {{"tex", "A"},
                                         {"orig", "A.input.tex"},
                                         {"gone", "A.input.none"},
                                         {"odd", "A.input"},
                                         {"null", std::nullopt}})};
  prepareScreenAndPassThrough(link, VisiblePasses(link), kFull);
  EXPECT_EQ(link[1].input[1].source, "INPUT0");
  EXPECT_EQ(link[1].input[2].source, std::nullopt);  // A has no input "none"
  EXPECT_EQ(link[1].input[3].source, "A.input");     // two pieces: not a pass-through
  EXPECT_EQ(link[1].input[4].source, std::nullopt);
  EXPECT_EQ(link[1].outputSize, kFull);
}

TEST(RenderChain, GroupsFlattenOneLevel) {
  ChainDescription chain;
  ChainPass group;
  group.subLink = std::vector<ChainPass>{
      pass("M1", {{"tex", "subLinkInput.src"}, {"lut", "subLinkInput.none"}}),
      pass("M2", {{"tex", "M1"}})};
  group.subLinkName = "G";
  group.subLinkInput = {{"src", "INPUT0"}};
  ChainPass later = pass("After", {{"tex", "G"}, {"keep", "M1"}});
  ChainPass laterGroup;
  laterGroup.subLink = std::vector<ChainPass>{pass("N1", {{"tex", "subLinkInput.src"}})};
  laterGroup.subLinkInput = {{"src", "G"}};
  chain.link = {pass("First", {{"tex", "G"}}), group, later, laterGroup};
  flattenGroups(chain);
  std::vector<std::string> names;
  for (const ChainPass& p : chain.link) names.push_back(p.entityName);
  EXPECT_EQ(names, (std::vector<std::string>{"First", "M1", "M2", "After", "N1"}));
  EXPECT_EQ(chain.link[0].input[0].source, "G");  // earlier entries keep the name
  EXPECT_EQ(chain.link[1].input[0].source, "INPUT0");
  EXPECT_EQ(chain.link[1].input[1].source, std::nullopt);
  EXPECT_EQ(chain.link[3].input[0].source, "M2");
  EXPECT_EQ(chain.link[3].input[1].source, "M1");
  EXPECT_EQ(chain.link[4].input[0].source, "M2");  // through the later group's input
}

}  // namespace
}  // namespace fxkit
