#pragma once
// The one place through which the engine reports what controllers send it. A scene owns a
// TraceHub; everything that records (material writes, and the services that later families
// add) emits through it. With no sink attached, emitting costs one branch.
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"

namespace fxkit {

struct TraceRecord {
  std::string op;
  std::vector<std::pair<std::string, Value>> fields;  // in the order they are printed

  TraceRecord& add(std::string key, Value v) {
    fields.emplace_back(std::move(key), std::move(v));
    return *this;
  }
};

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

 private:
  TraceSink* sink_ = nullptr;
};

// Keeps every record; for tests.
class CapturingTrace : public TraceSink {
 public:
  void record(const TraceRecord& r) override { records.push_back(r); }
  std::vector<TraceRecord> records;
};

}  // namespace fxkit
