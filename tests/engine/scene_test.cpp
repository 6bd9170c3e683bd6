/*
 * Exercises a scene from the outside: how entities are ordered and found, how material writes are
 * counted, traced and filtered, how the output follows the input size, and which paths an asset
 * root will read. The write tests attach a capturing trace to the scene, then compare a material's
 * own state with the records that arrived. Since a record needs a sink at the moment of the write,
 * attaching it early or late is part of the test.
 */
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "engine/legacy/legacy_feature.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// The list runs depth first, each parent before its children, so Deep comes before A2 although it
// was created later. Two entities share the name X: a search of the whole scene gives the one
// under A, while findBelow on B gives the other.
TEST(Scene, TreeOrderAndLookup) {
  Scene s;
  Entity* a = s.createEntity("A");
  Entity* b = s.createEntity("B");
  Entity* a1 = s.createEntity("X", a);
  Entity* a2 = s.createEntity("A2", a);
  Entity* a11 = s.createEntity("Deep", a1);
  Entity* b1 = s.createEntity("X", b);
  EXPECT_EQ(s.entities(), (std::vector<Entity*>{a, a1, a11, a2, b, b1}));
  EXPECT_EQ(s.find("X"), a1);
  EXPECT_EQ(s.findBelow(b, "X"), b1);
  EXPECT_EQ(s.findBelow(a, "Deep"), a11);
  EXPECT_EQ(s.findBelow(b, "Deep"), nullptr);
  EXPECT_EQ(s.find("none"), nullptr);
  EXPECT_EQ(a2->parent(), a);
}

TEST(Scene, MaterialWritesAreCountedAndTraced) {
  Scene s;
  CapturingTrace trace;
  Entity* e = s.createEntity("Pass0");
  auto* r = e->add(std::make_unique<MeshRenderer>());
  Material* m = s.render().createMaterial("pass0");
  // The traced record is expected to carry the entity's name as well as the material's, so the
  // material is tied to a renderer on Pass0 first.
  s.attach(r, m);
  m->setFloat("quiet", 1.0);  // no sink yet: counted, not traced
  s.trace().setSink(&trace);
  ParamId id = m->param("iTime");
  m->setFloat(id, 0.5);
  m->setVec3List("u_list", {{1, 2, 3}});
  m->setMacro("USE_X", 1);
  // Four writes took place, one before the sink was attached, hence three records; a macro counts
  // like a parameter.
  EXPECT_EQ(m->writeCount(), 4u);
  ASSERT_EQ(trace.records.size(), 3u);
  const TraceRecord& first = trace.records[0];
  EXPECT_EQ(first.op, "material");
  EXPECT_EQ(first["entity"], Value("Pass0"));
  EXPECT_EQ(first["material"], Value("pass0"));
  EXPECT_EQ(first["param"], Value("iTime"));
  EXPECT_EQ(first["type"], Value("float"));
  EXPECT_EQ(first["value"], Value(0.5));
  EXPECT_TRUE(first["nothing"].isAbsent());
  EXPECT_EQ(trace.records[1]["type"], Value("vec3[]"));
  EXPECT_EQ(trace.records[1]["value"], Value(ValueList{ValueList{1.0, 2.0, 3.0}}));
  EXPECT_EQ(trace.records[2]["type"], Value("macro"));
  EXPECT_EQ(m->getFloat("iTime"), 0.5);
  EXPECT_FALSE(m->getInt("iTime"));  // another type
  EXPECT_EQ(m->getMacro("USE_X"), 1);
}

TEST(Scene, NonFiniteWritesNeverReachMaterialsOrFeatures) {
  Scene s;
  CapturingSink log;
  s.logger().addSink(&log);
  CapturingTrace trace;
  s.trace().setSink(&trace);
  Material* m = s.render().createMaterial("m");
  auto feature = makeFeature(FeatureKind::GeneralEffect, "fx", "/fx", "", &s.trace());
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  {
    ActorScope actor(s.trace(), "Grader");
    m->setFloat("a", 0.5);
    m->setFloat("a", nan);
    m->setFloat("a", inf);  // same parameter: dropped without a second warning
    m->setVec3("v", {1, -inf, 0});
    m->setVec2List("l", {{0, 0}, {nan, 1}});
    const ParamId ids[] = {m->param("b"), m->param("c")};
    const double values[] = {1, nan};
    m->setFloats(ids, values);  // only the bad one drops
    feature->setIntensity("K", inf);
  }
  EXPECT_EQ(*m->getFloat("a"), 0.5);
  EXPECT_EQ(*m->getFloat("b"), 1);
  // A dropped write still leaves an entry for l that can be found, but one not marked as written.
  EXPECT_FALSE(m->getFloat("c") || m->getVec3("v") || m->find("l")->written());
  EXPECT_EQ(m->writeCount(), 2u);
  EXPECT_EQ(feature->callCount(), 0u);
  EXPECT_EQ(trace.records.size(), 2u);  // the two finite writes
  std::vector<std::string> messages;
  // Six writes are dropped but five messages are expected, because the second bad write to a adds
  // none.
  for (const auto& r : log.records) messages.push_back(r.message);
  const std::string tail = " (not a finite number; later drops there are not reported)";
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Grader: dropped a write of nan to \"a\" of material \"m\"" + tail,
                "Grader: dropped a write of [1, -inf, 0] to \"v\" of material \"m\"" + tail,
                "Grader: dropped a write of [[0, 0], [nan, 1]] to \"l\" of material \"m\"" + tail,
                "Grader: dropped a write of nan to \"c\" of material \"m\"" + tail,
                "Grader: dropped a write of inf to \"K\" of feature \"fx\"" + tail,
            }));
  EXPECT_EQ(log.records[0].level, LogLevel::Warning);
  // Both sinks were declared after the scene and so are destroyed before it; detaching them leaves
  // the scene no pointer to a dead object.
  s.trace().setSink(nullptr);
  s.logger().removeSink(&log);
}

// A batch whose slots held another kind, or were never written, and one that drops a value
// partway: the same values, counts and trace lines, in order, as one call each.
TEST(Scene, BatchWritesMatchOneCallEach) {
  auto run = [](bool batch) {
    Scene s;
    CapturingTrace trace;
    s.trace().setSink(&trace);
    Material* m = s.render().createMaterial("m");
    const ParamId ids[] = {m->param("a"), m->param("b"), m->param("c"), m->param("d")};
    // Gives slot b an int first, so the float batch has to replace a value of another kind.
    m->setInt(ids[1], 7);
    const double first[] = {0.5, 1.5, 2.5, 3.5};
    const double second[] = {4, 5, std::numeric_limits<double>::infinity(), 6};
    for (const double* values : {first, second}) {
      if (batch)
        m->setFloats(ids, values);
      else
        for (std::size_t i = 0; i < 4; ++i) m->setFloat(ids[i], values[i]);
    }
    std::vector<std::string> lines;
    for (const TraceRecord& r : trace.records)
      lines.push_back(*r["param"].asText() + " " + *r["type"].asText() + " " +
                      std::to_string(r["value"].asNumber().value_or(-1)));
    return std::tuple(lines, m->writeCount(), *m->getFloat("b"), *m->getFloat("c"));
  };
  const auto [lines, writes, b, c] = run(true);
  EXPECT_EQ(std::tuple(lines, writes, b, c), run(false));
  EXPECT_EQ(writes, 8u);  // the int, then seven of the eight floats
  EXPECT_EQ(b, 5);
  // The infinity in the second set was dropped, so c keeps the 2.5 from the first while b has
  // moved on to 5.
  EXPECT_EQ(c, 2.5);
}

TEST(Scene, InputSizeResizesTheOutput) {
  Scene s;
  EXPECT_EQ(s.render().output()->width(), 720);
  s.setInputSize(1080, 1920);
  EXPECT_EQ(s.render().output()->width(), 1080);
  EXPECT_EQ(s.render().output()->height(), 1920);
}

TEST(AssetRoot, PathsStayInsideTheRoot) {
  test::TempDir dir;
  dir.write("pkg/data/a.json", "{}");
  dir.write("secret.txt", "no");
  // The link lies inside the root and its target outside, so a check of the path's text alone
  // would let it through.
  std::filesystem::create_symlink(dir.path() / "secret.txt", dir.path() / "pkg/link.txt");
  AssetRoot root(dir.path() / "pkg");
  std::string err;
  EXPECT_EQ(root.readText("data/a.json"), "{}");
  EXPECT_EQ(root.readText("./data/../data/a.json", &err), std::nullopt);  // ".." is refused outright
  for (const char* bad : {"../secret.txt", "/etc/passwd", "link.txt", "data/../../secret.txt", ""}) {
    err.clear();
    EXPECT_EQ(root.readText(bad, &err), std::nullopt) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
  EXPECT_EQ(root.readText("data/missing.json", &err), std::nullopt);
}

}  // namespace
}  // namespace fxkit
