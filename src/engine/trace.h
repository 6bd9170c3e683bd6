#pragma once
// The one place through which the engine reports what controllers send it. A scene owns a
// TraceHub; everything that records (material writes, and the services that later families
// add) emits through it. With no sink attached, emitting costs one branch.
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

// Every op a trace line may carry (docs/trace.md describes each): what `--op` accepts.
inline const std::vector<std::string>& traceOps() {
  static const std::vector<std::string> ops{
      "algorithm",     "camera",  "commandBuffer", "entity",  "feature", "log",       "material",
      "renderTexture", "reshape", "sharedTexture", "snapshot", "summary",  "table",
      "target",        "textureCopy", "textureSize", "transform", "visible"};
  return ops;
}

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void record(const TraceRecord& r) = 0;
};

class TraceHub {
 public:
  void setSink(TraceSink* sink) { sink_ = sink; }
  bool active() const { return sink_ != nullptr; }
  void emit(const TraceRecord& r) {
    if (sink_) sink_->record(r);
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
