#pragma once
// The editor debug connection of one run, attached for the run's length: when the package has
// one (authoring-tool mode, the module listed) and the run says where it connects, a debugger
// hears the trace and the hook calls beside the run's own sinks.
#include <optional>
#include <string_view>

#include "foundation/warnings.h"
#include "host/debug_address.h"
#include "host/debug_session.h"
#include "host/effect_instance.h"

namespace fxkit {

// Two sinks hearing one trace: the run's and a debugger's.
class TraceTee : public TraceSink {
 public:
  TraceTee(TraceSink& a, TraceSink& b) : a_(a), b_(b) {}
  void record(const TraceRecord& r) override;
  void material(const MaterialWrite& w) override;
  TraceOpSet keeps() const override { return a_.keeps() | b_.keeps(); }

 private:
  TraceSink& a_;
  TraceSink& b_;
};

class DebugAttachment {
 public:
  // `where`: none, and nothing connects.
  DebugAttachment(EffectInstance& fx, const std::optional<DebugAddress>& where, Warnings& warnings);
  ~DebugAttachment();
  DebugAttachment(const DebugAttachment&) = delete;
  DebugAttachment& operator=(const DebugAttachment&) = delete;

  // What the scene's trace hub is given: the run's sink, and the debugger beside it.
  TraceSink* sink(TraceSink* run);
  void setStep(int step, std::string_view kind);
  // The effect has been destroyed.
  void finish();

 private:
  EffectInstance& fx_;
  std::optional<DebugSession> session_;
  std::optional<TraceTee> tee_;
};

}  // namespace fxkit
