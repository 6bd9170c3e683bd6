// Lists that name the same things in two places: the families the catalog registers, the
// folders the build makes family libraries of and README's table of examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/catalog.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = FXKIT_SOURCE_DIR;

std::set<std::string> catalogFamilyNames() {
  std::set<std::string> names;
  for (const CatalogFamily& f : catalogFamilies()) names.insert(f.family);
  return names;
}

// Cells of README's "| family | examples |" table: family (its first word) to the example
// names its row lists.
std::multimap<std::string, std::string> readmeExamples() {
  std::ifstream in(kSource / "README.md");
  std::multimap<std::string, std::string> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("| family | examples |")) {
      inTable = true;
      continue;
    }
    if (!inTable || line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) break;
    const std::size_t bar = line.find(" | ", 2);
    const std::string family = line.substr(2, line.find_first_of(" |", 2) - 2);
    // Names are separated by ", "; a name may be followed by a note in parentheses.
    std::string names;
    int depth = 0;
    for (char ch : line.substr(bar + 3)) {
      depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
      if (depth == 0 && ch != ')') names += ch;
    }
    std::istringstream cells(names);
    for (std::string item; std::getline(cells, item, ',');) {
      item.erase(0, item.find_first_not_of(' '));
      item = item.substr(0, item.find_first_of(" |"));
      if (!item.empty()) rows.emplace(family, item);
    }
  }
  return rows;
}

TEST(KeptInStep, TheBuildsFamilyFoldersAreTheCatalogsFamilies) {
  std::set<std::string> folders{"foundation"};
  for (const auto& e : fs::directory_iterator(kSource / "src"))
    if (fs::exists(e.path() / "family.cpp")) folders.insert(e.path().filename().string());
  EXPECT_EQ(folders, catalogFamilyNames());
}

TEST(KeptInStep, ReadmesExampleTableNamesEveryExampleOnceUnderAKnownFamily) {
  const auto rows = readmeExamples();
  ASSERT_FALSE(rows.empty());
  std::set<std::string> families;
  std::multiset<std::string> listed;
  for (const auto& [family, example] : rows) {
    families.insert(family);
    listed.insert(example);
  }
  EXPECT_EQ(families, catalogFamilyNames());
  std::multiset<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(kSource / "examples"))
    if (e.path().extension() == ".json") onDisk.insert(e.path().stem().string());
  EXPECT_EQ(listed, onDisk);
}

}  // namespace
}  // namespace fxkit
