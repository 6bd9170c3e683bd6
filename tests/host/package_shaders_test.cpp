// The sample packages' shaders: every material names one that some driver can run (a CPU
// shader of the catalog or a GLSL source of its package, shaders/NAME.frag), every source is
// one a material names and opens with its #version line (the GLES driver inserts its #define
// lines after it), and a shader several packages carry is the same text in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "foundation/json_at.h"
#include "host/catalog.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

struct SamplePackage {
  std::string name;
  fs::path dir;
  std::set<std::string> shaders;  // the shaders its materials name
};

std::vector<SamplePackage> samplePackages() {
  std::vector<SamplePackage> out;
  for (const auto& e : fs::directory_iterator(fs::path(FXKIT_SOURCE_DIR) / "packages")) {
    if (!fs::exists(e.path() / "package.json")) continue;
    SamplePackage p{e.path().filename().string(), e.path(), {}};
    const Json json = parseJsonFile(e.path() / "package.json");
    for (const auto& m : json.value("materials", Json::array())) p.shaders.insert(m["shader"].get<std::string>());
    // A prefab's materials are the package's too.
    if (fs::is_directory(e.path() / "prefabs"))
      for (const auto& f : fs::directory_iterator(e.path() / "prefabs"))
        for (const auto& m : parseJsonFile(f.path()).value("materials", Json::array()))
          p.shaders.insert(m["shader"].get<std::string>());
    out.push_back(std::move(p));
  }
  return out;
}

std::string text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PackageShaders, EveryMaterialNamesACpuShaderOrASourceOfItsPackage) {
  const ShaderRegistry& cpu = *catalogPackageExtensions().shaders;
  std::string missing;
  for (const SamplePackage& p : samplePackages())
    for (const std::string& shader : p.shaders)
      if (!cpu.find(shader) && !fs::exists(p.dir / "shaders" / (shader + ".frag")))
        missing += "\n  " + p.name + ": \"" + shader + "\"";
  EXPECT_TRUE(missing.empty()) << "shaders that exist nowhere:" << missing;
}

TEST(PackageShaders, EverySourceIsNamedByAMaterialAndOpensWithItsVersion) {
  std::string faults;
  for (const SamplePackage& p : samplePackages()) {
    if (!fs::is_directory(p.dir / "shaders")) continue;
    for (const auto& e : fs::directory_iterator(p.dir / "shaders")) {
      const std::string where = "\n  " + p.name + "/shaders/" + e.path().filename().string();
      const std::string ext = e.path().extension().string();
      if ((ext != ".frag" && ext != ".vert") || !p.shaders.count(e.path().stem().string()))
        faults += where + ": no material names it";
      const std::string src = text(e.path());
      if (src.rfind("#version 300 es\n", 0) != 0 && src.rfind("#version 100\n", 0) != 0)
        faults += where + ": the first line is not \"#version 300 es\" or \"#version 100\"";
    }
  }
  EXPECT_TRUE(faults.empty()) << faults;
}

TEST(PackageShaders, ASourceSeveralPackagesCarryIsTheSameInEach) {
  std::map<std::string, std::pair<std::string, std::string>> first;  // file name -> (package, text)
  std::string differ;
  for (const SamplePackage& p : samplePackages()) {
    if (!fs::is_directory(p.dir / "shaders")) continue;
    for (const auto& e : fs::directory_iterator(p.dir / "shaders")) {
      const std::string name = e.path().filename().string();
      auto [it, added] = first.try_emplace(name, p.name, text(e.path()));
      if (!added && it->second.second != text(e.path()))
        differ += "\n  " + name + ": " + it->second.first + " and " + p.name;
    }
  }
  EXPECT_TRUE(differ.empty()) << "copies that differ:" << differ;
}

}  // namespace
}  // namespace fxkit
