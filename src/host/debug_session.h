#pragma once
// The editor debug connection of one run: a package that lists the support module, run in
// authoring-tool mode, connects to a debugger, sends it the controllers (hello), every hook
// call and every trace record as they happen, and takes its commands (docs/debugger.md). The
// run's own trace is not touched: the session hears the trace beside the run's writer.
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "foundation/json_at.h"
#include "foundation/warnings.h"
#include "host/debug_address.h"
#include "host/debug_commands.h"
#include "host/debug_socket.h"
#include "host/effect_instance.h"
#include "host/trace_writer.h"

namespace fxkit {

class DebugSession final : public TraceSink, public LogSink, public HookListener {
 public:
  // Connects to `address` (within kDebugConnectTimeoutMs) and sends the hello; a connection
  // that cannot be made is one warning, and the session stays detached.
  DebugSession(EffectInstance& fx, const DebugAddress& address, Warnings& warnings);
  ~DebugSession() override;
  DebugSession(const DebugSession&) = delete;
  DebugSession& operator=(const DebugSession&) = delete;

  bool attached() const { return channel_ && channel_->isOpen(); }
  void setStep(int step, std::string_view kind);
  void record(const TraceRecord& r) override;
  void material(const MaterialWrite& w) override;
  void write(const LogRecord& r) override;
  void beforeHook(const HookEntry& entry) override;
  // The run has ended: tells the debugger, lets it take what waits (a short while) and closes.
  void finish();

 private:
  enum class Flow { Run, Step };
  // Formats a record with the writer and sends its line.
  template <class Format>
  void forward(Format&& format);
  void forwardTrace();
  void hello();
  void send(Json message);
  void dropped();
  // Whether the debugger is still there; a channel found closed is reported once, let go.
  bool live();
  // Handles one command line; true when it resumes the effect (step, continue, detach).
  bool command(const std::string& line);
  void tooLong();
  void waitPaused();

  EffectInstance& fx_;
  Warnings& warnings_;
  std::string label_;  // "debugger 127.0.0.1:7005", in warnings
  std::unique_ptr<LineChannel> channel_;
  std::ostringstream lines_;
  TraceWriter writer_{lines_, TraceOptions{true, false}};
  int step_ = -1;
  std::string kind_ = "start";
  bool greeted_ = false;
  bool leaving_ = false;  // detached on the debugger's word
  Flow flow_ = Flow::Step;  // the effect waits at its first hook
  DebugCommands commands_{fx_};
};

}  // namespace fxkit
