#pragma once
// One run of a loaded effect, from start to destroy: the trace sinks attached (the writer, a
// filter, a debugger), the step context, the warnings of the package and of its steps. The one
// place a run happens: `fxkit run` and `fxkit render` loop over a scenario's steps through it,
// and the embedding API (fxkit/effect.h) runs the steps it is given one by one.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "host/debug_attachment.h"
#include "host/scenario.h"
#include "host/trace_filter.h"
#include "host/trace_writer.h"

namespace fxkit {

class EffectSession {
 public:
  // Attaches the trace to `out` (none: no sink, and no debugger connects) for the session's
  // length, with s.settings's filter, debugger, warnings and progress.
  EffectSession(Scenario& s, std::ostream* out, const TraceOptions& options);
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  // The package's warnings, then those about the keys `eventKeys` and `nodeUpdateTags` send;
  // then the effect starts (its writes carry step -1).
  void start(const std::vector<SentKey>& eventKeys, const std::vector<SentKey>& nodeUpdateTags);
  // Runs `step` as the step numbered `index`.
  void run(std::size_t index, const Scenario::Step& step);
  // Whether the trace can no longer be written (a closed pipe): the rest would be lost.
  bool stopped() const { return trace_.failed(); }
  // The writes that failed so far (a snapshot, say), one message each.
  const std::vector<std::string>& failures() const { return ctx_.failures; }
  // Destroys the effect as the step numbered `index` and says what the run could not do.
  RunReport finish(std::size_t index);

 private:
  void setStep(int step, std::string_view kind);

  Scenario& s_;
  std::ostream none_{nullptr};  // a writer without a stream writes nothing
  TraceWriter trace_;
  std::optional<TraceFilter> filter_;
  DebugAttachment debug_;
  TraceSink* sink_ = nullptr;  // attached to the scene's trace; null: none
  LogSink* logSink_ = nullptr;
  StepContext ctx_;
};

}  // namespace fxkit
