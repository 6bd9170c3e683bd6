#include "host/debug_attachment.h"

namespace fxkit {

void TraceTee::record(const TraceRecord& r) {
  a_.record(r);
  b_.record(r);
}

void TraceTee::material(const MaterialWrite& w) {
  a_.material(w);
  b_.material(w);
}

DebugAttachment::DebugAttachment(EffectInstance& fx, const std::optional<DebugAddress>& where,
                                 Warnings& warnings)
    : fx_(fx) {
  if (!fx_.debugConnection || !where) return;
  session_.emplace(fx_, *where, warnings);
  if (!session_->attached()) {
    session_.reset();
    return;
  }
  fx_.scene().logger().addSink(&*session_);
  fx_.setHookListener(&*session_);
}

DebugAttachment::~DebugAttachment() {
  if (!session_) return;
  fx_.setHookListener(nullptr);
  fx_.scene().logger().removeSink(&*session_);
}

TraceSink* DebugAttachment::sink(TraceSink* run) {
  if (!session_ || !run) return run;
  return &tee_.emplace(*run, *session_);
}

void DebugAttachment::setStep(int step, std::string_view kind) {
  if (session_) session_->setStep(step, kind);
}

void DebugAttachment::finish() {
  if (session_) session_->finish();
}

}  // namespace fxkit
