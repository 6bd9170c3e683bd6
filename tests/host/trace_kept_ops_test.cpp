// A trace that keeps only some ops: records of the others are never made, and the material
// writes it keeps are formatted straight from the parameter's slot to the same bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "../../bench/trace_floor.h"
#include "engine/render/material.h"
#include "engine/scene.h"
#include "host/trace_filter.h"
#include "host/trace_writer.h"

namespace fxkit {
namespace {

// Captures what it is given, and says it keeps only `kept`.
struct KeepsOnly : CapturingTrace {
  explicit KeepsOnly(TraceOpSet k) : kept(k) {}
  TraceOpSet keeps() const override { return kept; }
  TraceOpSet kept;
};

TEST(TraceKeptOps, EmittersMakeNoRecordOfAnOpTheSinkDoesNotKeep) {
  struct Case {
    TraceOp op;
    void (*emit)(Scene&);
  };
  const Case cases[] = {
      {TraceOp::Material, [](Scene& s) { s.render().createMaterial("m")->setFloat("u", 0.5); }},
      {TraceOp::Target,
       [](Scene& s) {
         s.render().createMaterial("m")->setPassTarget(
             0, s.render().textures().create({.name = "rt", .width = 2, .height = 2}));
       }},
      {TraceOp::Camera,
       [](Scene& s) {
         s.createEntity("Cam")->add(std::make_unique<Camera>())->apply({.renderOrder = 3});
       }},
      {TraceOp::Transform,
       [](Scene& s) {
         s.createEntity("N")
             ->add(std::make_unique<Transform>())
             ->apply({.position = Vec3{1, 2, 3}});
       }},
      {TraceOp::SharedTexture,
       [](Scene& s) {
         s.publishTexture("shared",
                          s.render().textures().create({.name = "t", .width = 2, .height = 2}));
       }},
      {TraceOp::Entity, [](Scene& s) { s.reportCreated(*s.createEntity("E"), "prefab"); }},
      {TraceOp::Visible, [](Scene& s) { s.createEntity("V")->setVisible(false); }},
  };
  for (const Case& c : cases) {
    const auto name = traceOps()[static_cast<std::size_t>(c.op)];
    for (const bool kept : {true, false}) {
      Scene scene;
      KeepsOnly trace(kept ? kEveryTraceOp : kEveryTraceOp & ~traceOpBit(c.op));
      scene.trace().setSink(&trace);
      c.emit(scene);
      const auto of = std::count_if(trace.records.begin(), trace.records.end(),
                                    [&](const TraceRecord& r) { return r.op == name; });
      EXPECT_EQ(of, kept ? 1 : 0) << name << (kept ? " kept" : " not kept");
    }
  }
}

TEST(TraceKeptOps, TheFilterKeepsTheOpsItNames) {
  std::ostringstream out;
  TraceWriter w(out, true);
  EXPECT_EQ(TraceFilter(w, {}).keeps(), kEveryTraceOp);
  TraceFilterOptions opt;
  opt.ops = {"log", "material"};
  EXPECT_EQ(TraceFilter(w, opt).keeps(), traceOpBit(TraceOp::Log) | traceOpBit(TraceOp::Material));
  // The names and the ops stay in step.
  ASSERT_EQ(traceOps().size(), static_cast<std::size_t>(TraceOp::Count));
  for (std::size_t i = 0; i < traceOps().size(); ++i)
    EXPECT_EQ(traceOpNamed(traceOps()[i]), static_cast<TraceOp>(i)) << traceOps()[i];
  EXPECT_EQ(traceOpNamed("materials"), std::nullopt);
}

// The writer's lines of a material write made from the slot are those of the record made of it,
// in both forms and through a filter, for every kind of value.
TEST(TraceKeptOps, MaterialWritesFromTheSlotPrintAsTheirRecords) {
  Scene scene;
  TexturePtr tex = scene.render().textures().create({.name = "t\"ex", .width = 2, .height = 2});
  const auto writeAll = [&](Material& m) {
    m.setFloat("f", 0.21000999999999980);
    m.setFloat("big", 1e20);
    m.setInt("i", -7);
    m.setVec2("v2", {0.5, -0.0});
    m.setVec3("v3", {1, 2, 3});
    m.setVec4("v4", {0.1, 0.2, 0.3, 0.4});
    m.setVec2List("l2", {{1, 2}, {3, 4}});
    m.setVec3List("l3", {});
    m.setVec4List("l4", {{1, 2, 3, 4}});
    m.setTexture("tex", tex);
    m.setTexture("none", nullptr);
    m.setMacro("MAC", 2);
  };
  for (const bool json : {true, false}) {
    for (const bool filtered : {false, true}) {
      std::ostringstream direct, viaRecord;
      TraceWriter w(direct, json);
      TraceFilterOptions opt;
      opt.ops = {"material"};
      TraceFilter f(w, opt);
      scene.trace().setSink(filtered ? static_cast<TraceSink*>(&f) : &w);
      Material* m = scene.render().createMaterial("ma\tt");
      m->setEntityName("Pass 0");
      writeAll(*m);
      CapturingTrace captured;
      scene.trace().setSink(&captured);
      writeAll(*m);
      scene.trace().setSink(nullptr);
      TraceWriter plain(viaRecord, json);
      for (const TraceRecord& r : captured.records) plain.record(r);
      EXPECT_EQ(direct.str(), viaRecord.str()) << "json " << json << " filtered " << filtered;
      EXPECT_EQ(captured.records.size(), 12u);
    }
  }
}

// The floor of the writer's speed formats every example's records to the writer's bytes.
TEST(TraceKeptOps, TheToCharsFloorWritesTheWritersBytes) {
  const trace_floor::Captured& c = trace_floor::examples();
  ASSERT_GT(c.records.size(), 100u);
  std::ostringstream written;
  TraceWriter w(written, true);
  w.setStep(3, "frame");
  for (const TraceRecord& r : c.records) w.record(r);
  for (const LogRecord& r : c.logs) w.write(r);
  std::string floorBytes;
  trace_floor::Line line;
  const std::string prefix = "{\"step\":3,\"op\":";
  for (const TraceRecord& r : c.records) floorBytes += trace_floor::recordLine(line, prefix, r);
  for (const LogRecord& r : c.logs) floorBytes += trace_floor::logLine(line, prefix, r);
  EXPECT_EQ(floorBytes, written.str());
}

}  // namespace
}  // namespace fxkit
