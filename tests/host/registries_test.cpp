// Registries refuse a second entry under a name already taken, naming the registry and the
// name; the catalog, which every family fills, builds without one.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/services/random_source.h"
#include "engine/scene.h"
#include "foundation/family.h"
#include "foundation/modules.h"
#include "host/catalog.h"
#include "host/scenario.h"
#include "tone/family.h"

namespace fxkit {
namespace {

// One case: an action that should throw, and text that its error must contain. The message is
// compared as a substring, so it may be only the opening of the full error text.
struct Duplicate {
  const char* registry;
  std::function<void()> registerTwice;
  const char* message;
};

TEST(Registries, RefuseASecondEntryUnderATakenName) {
  struct Marker {};
  const Duplicate cases[] = {
      {"modules",
       [] {
         ModuleRegistry r;
         r.add(legacyModule("fx/a", nullptr));
         r.add(legacyModule("fx/a", nullptr));
       },
       "module registry: a second entry under \"fx/a\", a name already taken"},
      {"classes of a module",
       [] {
         // The two equal classes sit inside one definition, so a single add must refuse it; most
         // other cases need a second call to meet the taken name.
         ModuleDef def{"fx/b", {}, {}};
         def.classes = {ClassEntry{.name = "SeekModeScript", .make = {}}, ClassEntry{.name = "SeekModeScript", .make = {}}};
         ModuleRegistry().add(std::move(def));
       },
       "module \"fx/b\": a second class under \"SeekModeScript\", a name already taken"},
      {"shaders",
       [] {
         // One add is enough here, because a new registry already holds "blit".
         ShaderRegistry r;
         r.add({"blit", {}});  // the engine's own
       },
       "shader registry: a second entry under \"blit\", a name already taken"},
      {"steps",
       [] {
         StepRegistry r;
         addCoreSteps(r);
         addCoreSteps(r);
       },
       "step registry: a second entry under"},
      {"package sections",
       [] {
         Catalog c;
         c.addSection("canvas", {});
         c.addSection("canvas", {});
       },
       "package sections: a second entry under \"canvas\", a name already taken"},
      {"component types",
       [] {
         Catalog c;
         c.addComponent("faceReshape", {});
         c.addComponent("faceReshape", {});
       },
       "component types: a second entry under \"faceReshape\", a name already taken"},
      {"scene services",
       [] {
         Scene s;
         s.addService(std::make_unique<Marker>());
         s.addService(std::make_unique<Marker>());
       },
       "type registry: a second object of type"},
      {"a family registered twice",
       [] {
         // The expected text names no registry, so the case holds whichever of the catalog's
         // registries refuses first.
         Catalog c;
         registerToneFamily(c);
         registerToneFamily(c);
       },
       "a second entry under"},
  };
  for (const Duplicate& d : cases) {
    SCOPED_TRACE(d.registry);
    try {
      // Reaching the line after this call means nothing was thrown. An exception that isn't a
      // std::logic_error passes the handler below and ends the whole test, leaving the later cases
      // unrun.
      d.registerTwice();
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(d.message), std::string::npos) << e.what();
    }
  }
}

TEST(Registries, TheCatalogBuildsWithEveryNameOnce) {
  // Two entries under one name would throw here, just as in the cases above.
  EXPECT_NO_THROW(catalogModules());
  EXPECT_FALSE(catalogSteps().names().empty());
}

// Seeding replaces the random source on purpose, also one already drawn from.
TEST(Registries, SeedingReplacesTheRandomSource) {
  Scene s;
  // Called for its effect alone: the scene has handed out a source before the seed arrives, so
  // this covers replacing one, not only creating it.
  randomSource(s);
  seedRandomSource(s, 7);
  EXPECT_EQ(randomSource(s).seed(), 7u);
}

}  // namespace
}  // namespace fxkit
