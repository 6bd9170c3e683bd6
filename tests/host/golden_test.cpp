// Every example against its golden trace: a change that alters what controllers send shows
// up here, line by line (tools/update-goldens.sh rewrites them on purpose).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Every example of `examples` whose trace differs from its golden, each named with its first
// differing line (or the line counts), so that one run shows all that a change broke.
std::vector<std::string> goldenDifferences(const fs::path& examples) {
  std::vector<fs::path> scenarios;
  for (const auto& e : fs::directory_iterator(examples))
    if (e.path().extension() == ".json") scenarios.push_back(e.path());
  std::sort(scenarios.begin(), scenarios.end());
  if (scenarios.empty()) return {"no example in " + examples.string()};
  std::vector<std::string> differing;
  test::TempDir snapshots;
  for (const auto& ex : scenarios) {
    const std::string name = ex.filename().string();
    fs::path golden = ex;
    golden.replace_extension(".trace.jsonl");
    std::ifstream g(golden);
    if (!g) {
      differing.push_back(name + ": no golden trace");
      continue;
    }
    Scenario s = loadScenario(ex);
    s.settings.outDir = snapshots.path();  // never into the checkout
    std::ostringstream out;
    runScenario(s, out, true);
    std::istringstream got(out.str());
    const auto want = linesOf(g), have = linesOf(got);
    const auto [h, w] = std::mismatch(have.begin(), have.end(), want.begin(), want.end());
    if (h != have.end() && w != want.end())
      differing.push_back(name + " line " + std::to_string(h - have.begin() + 1) + ":\n  got  " +
                          *h + "\n  want " + *w);
    else if (have.size() != want.size())
      differing.push_back(name + ": " + std::to_string(have.size()) + " lines, the golden " +
                          std::to_string(want.size()));
  }
  return differing;
}

// Copies the examples and the packages they run under `root`.
fs::path copyExamples(const fs::path& root) {
  fs::create_directories(root);
  for (const char* folder : {"examples", "packages"})
    fs::copy(fs::path(FXKIT_SOURCE_DIR) / folder, root / folder, fs::copy_options::recursive);
  return root / "examples";
}

TEST(GoldenTraces, EveryExampleMatchesItsGoldenTrace) {
  EXPECT_EQ(goldenDifferences(fs::path(FXKIT_SOURCE_DIR) / "examples"), std::vector<std::string>{});
}

// A trace names the files of a package relative to it, so the goldens hold wherever the
// checkout sits.
TEST(GoldenTraces, GoldensHoldInACopyOfTheTreeElsewhere) {
  test::TempDir copy;
  EXPECT_EQ(goldenDifferences(copyExamples(copy.path() / "elsewhere")), std::vector<std::string>{});
}

// Each broken golden is reported, not only the first: a changed line by its number, a
// missing line by the counts, a missing golden by name.
TEST(GoldenTraces, EveryDifferingExampleIsReported) {
  test::TempDir copy;
  const fs::path examples = copyExamples(copy.path());
  std::vector<fs::path> others;
  for (const auto& e : fs::directory_iterator(examples)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("curves.") && !name.starts_with("chroma.") &&
        !name.starts_with("hsl-named.") && !name.starts_with("wheels-log."))
      others.push_back(e.path());
  }
  for (const auto& p : others) fs::remove_all(p);
  auto lines = [](const fs::path& p) {
    std::ifstream in(p);
    return linesOf(in);
  };
  auto write = [](const fs::path& p, const std::vector<std::string>& ls) {
    std::ofstream out(p);
    for (const auto& l : ls) out << l << "\n";
  };
  auto curves = lines(examples / "curves.trace.jsonl");
  ASSERT_GE(curves.size(), 2u);
  const std::string second = curves[1];
  curves[1] = "{}";
  write(examples / "curves.trace.jsonl", curves);
  auto chroma = lines(examples / "chroma.trace.jsonl");
  chroma.pop_back();
  write(examples / "chroma.trace.jsonl", chroma);
  fs::remove(examples / "wheels-log.trace.jsonl");
  EXPECT_EQ(goldenDifferences(examples),
            (std::vector<std::string>{
                "chroma.json: " + std::to_string(chroma.size() + 1) + " lines, the golden " +
                    std::to_string(chroma.size()),
                "curves.json line 2:\n  got  " + second + "\n  want {}",
                "wheels-log.json: no golden trace"}));
}

// Significant digits of every number token outside strings (leading and trailing zeros do
// not count).
std::vector<std::string> overlongNumbers(const std::string& line) {
  std::vector<std::string> out;
  bool inString = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) continue;
    std::size_t j = i;
    while (j < line.size() && std::strchr("0123456789+-.eE", line[j])) ++j;
    const std::string token = line.substr(i, j - i);
    std::string digits;
    for (char d : token.substr(0, token.find_first_of("eE")))
      if (std::isdigit(static_cast<unsigned char>(d))) digits += d;
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.size() > 15) out.push_back(token);
    i = j - 1;
  }
  return out;
}

// What --op accepts is what the traces hold and docs/trace.md describes.
TEST(GoldenTraces, EveryOpIsKnownAndDocumented) {
  const auto& known = traceOps();
  std::set<std::string> seen;
  for (const auto& e : fs::directory_iterator(fs::path(FXKIT_SOURCE_DIR) / "examples")) {
    if (e.path().string().find(".trace.jsonl") == std::string::npos) continue;
    std::ifstream in(e.path());
    for (const auto& line : linesOf(in)) seen.insert(Json::parse(line)["op"].get<std::string>());
  }
  for (const std::string& op : seen)
    EXPECT_NE(std::find(known.begin(), known.end(), op), known.end()) << op;
  std::ifstream doc(fs::path(FXKIT_SOURCE_DIR) / "docs/trace.md");
  const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
  for (const std::string& op : known)
    EXPECT_TRUE(text.find("`" + op + "`") != std::string::npos ||
                text.find("\"op\": \"" + op + "\"") != std::string::npos)
        << op << " is not in docs/trace.md";
}

TEST(GoldenTraces, NoNumberHasMoreThanFifteenSignificantDigits) {
  EXPECT_EQ(
      overlongNumbers(
          R"({"step":2,"value":[1.05282017065267,0.07984529009706651,1e+20],"t":"0.12345678901234567"})"),
      std::vector<std::string>{"0.07984529009706651"});
  test::TempDir snapshots;
  for (const auto& e : fs::directory_iterator(fs::path(FXKIT_SOURCE_DIR) / "examples")) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().filename().string());
    Scenario s = loadScenario(e.path());
    s.settings.outDir = snapshots.path();
    std::ostringstream out;
    runScenario(s, out, true);
    std::istringstream in(out.str());
    for (const auto& line : linesOf(in))
      EXPECT_EQ(overlongNumbers(line), std::vector<std::string>{}) << line;
  }
}

}  // namespace
}  // namespace fxkit
