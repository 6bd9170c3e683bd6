#pragma once
// Writes what controllers send to the engine: JSON Lines (the public contract) or lines for
// people. Every record carries the index of the scenario step that caused it.
#include <ostream>

#include "core/log.h"
#include "engine/trace.h"

namespace fxkit {

class TraceWriter : public TraceSink, public LogSink {
 public:
  TraceWriter(std::ostream& out, bool json) : out_(out), json_(json) {}
  void setStep(int step) { step_ = step; }
  int step() const { return step_; }

  void record(const TraceRecord& r) override;
  void write(const LogRecord& r) override;

 private:
  std::ostream& out_;
  bool json_;
  int step_ = -1;
};

// A log record as the trace's "log" op.
TraceRecord logRecordToTrace(const LogRecord& r);

}  // namespace fxkit
