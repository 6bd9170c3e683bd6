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

// Runs every example of `examples` against its golden trace.
void expectGoldensHold(const fs::path& examples) {
  std::vector<fs::path> scenarios;
  for (const auto& e : fs::directory_iterator(examples))
    if (e.path().extension() == ".json") scenarios.push_back(e.path());
  ASSERT_FALSE(scenarios.empty());
  test::TempDir snapshots;
  for (const auto& ex : scenarios) {
    SCOPED_TRACE(ex.filename().string());
    fs::path golden = ex;
    golden.replace_extension(".trace.jsonl");
    std::ifstream g(golden);
    ASSERT_TRUE(g) << "no golden trace " << golden;
    Scenario s = loadScenario(ex);
    s.settings.outDir = snapshots.path();  // never into the checkout
    std::ostringstream out;
    runScenario(s, out, true);
    std::istringstream got(out.str());
    const auto want = linesOf(g), have = linesOf(got);
    for (std::size_t i = 0; i < std::min(want.size(), have.size()); ++i)
      ASSERT_EQ(have[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(have.size(), want.size());
  }
}

TEST(GoldenTraces, EveryExampleMatchesItsGoldenTrace) {
  expectGoldensHold(fs::path(FXKIT_SOURCE_DIR) / "examples");
}

// A trace names the files of a package relative to it, so the goldens hold wherever the
// checkout sits.
TEST(GoldenTraces, GoldensHoldInACopyOfTheTreeElsewhere) {
  test::TempDir copy;
  fs::create_directories(copy.path() / "elsewhere");
  for (const char* folder : {"examples", "packages"})
    fs::copy(fs::path(FXKIT_SOURCE_DIR) / folder, copy.path() / "elsewhere" / folder,
             fs::copy_options::recursive);
  expectGoldensHold(copy.path() / "elsewhere" / "examples");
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
