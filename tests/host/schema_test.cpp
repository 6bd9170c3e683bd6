// The JSON Schemas in docs/schema/ name what the loaders accept: every step key, package
// section and component type, and no other (tools/check-schemas.py validates the examples
// and sample packages against them).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/legacy/legacy_feature.h"
#include "foundation/json_at.h"
#include "host/catalog.h"

namespace fxkit {
namespace {

Json schema(const char* name) {
  return parseJsonFile(std::filesystem::path(FXKIT_SOURCE_DIR) / "docs/schema" / name);
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Schemas, NameEveryStepSectionAndComponentTypeTheLoadersKnow) {
  const Json scenario = schema("scenario.schema.json");
  std::vector<std::string> steps;
  for (const auto& alt : scenario["$defs"]["step"]["anyOf"]) steps.push_back(alt["required"][0]);
  EXPECT_EQ(sorted(steps), sorted(catalogSteps().names()));

  const Json package = schema("package.schema.json");
  std::vector<std::string> sections;
  for (const auto& [k, v] : package["properties"].items()) sections.push_back(k);
  EXPECT_EQ(sorted(sections), sorted(packageSections(catalogPackageExtensions())));
  std::vector<std::string> types = package["$defs"]["component"]["properties"]["type"]["enum"];
  EXPECT_EQ(sorted(types), sorted(componentTypes(catalogPackageExtensions())));

  std::vector<std::string> kinds;
  for (const FeatureKindName& k : kFeatureKinds) kinds.emplace_back(k.name);
  std::vector<std::string> schemaKinds =
      package["$defs"]["legacy"]["properties"]["features"]["items"]["properties"]["kind"]["enum"];
  EXPECT_EQ(sorted(schemaKinds), sorted(kinds));
}

}  // namespace
}  // namespace fxkit
