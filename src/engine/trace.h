#pragma once
// The one place through which the engine reports what controllers send it. A scene owns a
// TraceHub; everything that records (material writes, and the services that later families
// add) emits through it. With no sink attached, or one that does not keep the op, emitting
// costs one branch: the record is not made.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/value.h"

namespace fxkit {

struct TraceRecord {
  std::string op;
  std::vector<std::pair<std::string, Value>> fields;  // in the order they are printed

  TraceRecord& add(std::string key, Value v) {
    fields.emplace_back(std::move(key), std::move(v));
    return *this;
  }
  // The field of that key, or null when the record has none.
  const Value* find(std::string_view key) const {
    for (const auto& [k, v] : fields)
      if (k == key) return &v;
    return nullptr;
  }
  Value* find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
  }
  // The same, absent when the record has none.
  const Value& operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::absent();
  }
};

// Every op a trace line may carry (docs/trace.md describes each), in the order of traceOps().
enum class TraceOp : std::uint8_t {
  Algorithm, Animation, Camera, Characters, CommandBuffer, Entity, Feature, Log, Material,
  RenderTexture, Reshape, SharedTexture, Snapshot, Summary, Table, Target, TextureCopy,
  TextureSize, Transform, Tween, Visible, Count
};
// A set of ops, one bit each.
using TraceOpSet = std::uint32_t;
constexpr TraceOpSet traceOpBit(TraceOp op) {
  return TraceOpSet{1} << static_cast<unsigned>(op);
}
inline constexpr TraceOpSet kEveryTraceOp = traceOpBit(TraceOp::Count) - 1;

// The op names: what `--op` accepts.
inline const std::vector<std::string>& traceOps() {
  static const std::vector<std::string> ops{
      "algorithm",   "animation",     "camera",      "characters", "commandBuffer", "entity",
      "feature",     "log",           "material",    "renderTexture", "reshape",    "sharedTexture",
      "snapshot",    "summary",       "table",       "target",     "textureCopy",   "textureSize",
      "transform",   "tween",         "visible"};
  return ops;
}
// The op of that name, if it is one.
std::optional<TraceOp> traceOpNamed(std::string_view name);

struct ParamSlot;
// A material's parameter written: what the trace's material op reports, straight from the
// parameter's slot.
struct MaterialWrite {
  std::string_view entity, material;
  const ParamSlot& slot;
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void record(const TraceRecord& r) = 0;
  // A material write; a sink that formats it straight from the slot overrides this, which
  // makes the record and passes it to record().
  virtual void material(const MaterialWrite& w);
  // The ops this sink keeps, asked once as it is attached: records of the others are not
  // made at all.
  virtual TraceOpSet keeps() const { return kEveryTraceOp; }
};

class TraceHub {
 public:
  void setSink(TraceSink* sink) {
    sink_ = sink;
    kept_ = sink ? sink->keeps() : 0;
  }
  bool active() const { return sink_ != nullptr; }
  // Whether a record of `op` is kept: emitters ask before they make one.
  bool wants(TraceOp op) const { return (kept_ & traceOpBit(op)) != 0; }
  void emit(const TraceRecord& r) {
    if (sink_) sink_->record(r);
  }
  void emitMaterial(const MaterialWrite& w) {
    if (sink_) sink_->material(w);
  }

  // Who writes: the controller whose hook runs, named when a write is dropped. The text must
  // outlive its use as the actor (a class name, a module id). Kept as one pointer to
  // terminated text: it is set before every hook of every frame and read only for warnings.
  std::string_view actor() const { return actor_; }
  const char* actorText() const { return actor_; }
  void setActor(const char* actor) { actor_ = actor; }  // never null
  void setActor(const std::string& actor) { actor_ = actor.c_str(); }
  void setActor(std::string&&) = delete;  // would not outlive the call
  // Where the warnings about dropped writes go.
  void setLogger(Logger* logger) { logger_ = logger; }
  Logger* logger() const { return logger_; }
  // A write of NaN or an infinity never reaches a material or a feature: the writer drops it
  // and reports it here; the first drop per actor, target and name is logged as a warning.
  void droppedNonFinite(std::string_view target, std::string_view name, std::string_view value);

 private:
  TraceSink* sink_ = nullptr;
  TraceOpSet kept_ = 0;
  Logger* logger_ = nullptr;
  const char* actor_ = "";
  std::set<std::string, std::less<>> warned_;
};

// Names the actor of a hub while it lives, then restores the one before.
class ActorScope {
 public:
  ActorScope(TraceHub& hub, const char* actor) : hub_(hub), before_(hub.actorText()) {
    hub.setActor(actor);
  }
  ActorScope(TraceHub& hub, const std::string& actor) : ActorScope(hub, actor.c_str()) {}
  ActorScope(TraceHub&, std::string&&) = delete;
  ~ActorScope() { hub_.setActor(before_); }
  ActorScope(const ActorScope&) = delete;
  ActorScope& operator=(const ActorScope&) = delete;

 private:
  TraceHub& hub_;
  const char* before_;
};

// A number as the warning about a dropped write prints it ("nan", "inf", "-inf", "0.5").
std::string numberForMessage(double d);

// Keeps every record; for tests.
class CapturingTrace : public TraceSink {
 public:
  void record(const TraceRecord& r) override { records.push_back(r); }
  std::vector<TraceRecord> records;
};

}  // namespace fxkit
