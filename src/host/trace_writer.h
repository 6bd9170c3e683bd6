#pragma once
// Writes what controllers send to the engine: JSON Lines (the public contract) or lines for
// people. Every record carries the index of the scenario step that caused it. Each line is
// formatted into one buffer that is reused, so writing keeps up with the writes it reports.
#include <ostream>
#include <string>
#include <string_view>

#include "core/log.h"
#include "engine/trace.h"

namespace fxkit {

struct TraceOptions {
  bool json = false;
  bool color = false;  // human form only: ANSI colours, for a terminal
};

class TraceWriter : public TraceSink, public LogSink {
 public:
  TraceWriter(std::ostream& out, TraceOptions options) : out_(out), opt_(options) {}
  TraceWriter(std::ostream& out, bool json) : TraceWriter(out, TraceOptions{json, false}) {}

  // The step that causes the next records, and its kind ("frame", "event"; "start" and
  // "destroy" around the steps), which the human form shows.
  void setStep(int step, std::string_view kind = "");
  int step() const { return step_; }

  void record(const TraceRecord& r) override;
  void material(const MaterialWrite& w) override;
  void write(const LogRecord& r) override;
  // Whether a line could not be written (a closed pipe, a full disk): later records are
  // dropped, and the run stops.
  bool failed() const { return failed_; }

 private:
  void begin(std::string_view op, const char* color = nullptr);
  void key(std::string_view k);
  void field(std::string_view k, const Value& v);
  void textField(std::string_view k, std::string_view text);
  void end();
  void humanText(std::string_view s);
  void humanValue(const Value& v);  // a text as humanText, anything else as JSON
  void humanJson(const Value& v);

  std::ostream& out_;
  TraceOptions opt_;
  int step_ = -1;
  std::string stepPrefix_;  // `{"step":N,"op":` or `[N kind] `
  std::string line_;        // the line being formatted
  std::string scratch_;
  bool failed_ = false;
};

// Whether the human trace on this stream gets colours: a terminal, and NO_COLOR not set.
bool colorWanted(int fd);

}  // namespace fxkit
