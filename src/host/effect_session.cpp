/*
 * Drives one run of a loaded scenario and routes what it writes. The constructor connects the
 * scene's trace and log to the writer, by way of the filter when one is active, with the
 * debugger's sink in front of the trace. After that come start, run once per step, and finish;
 * failed writes gather in the step context until finish hands them over in its report.
 */
#include "host/effect_session.h"

#include <utility>

#include "host/progress.h"
#include "host/unused_keys.h"

namespace fxkit {

namespace {

std::filesystem::path outDirOf(const Scenario& s) {
  return s.settings.outDir.empty() ? s.dir : s.settings.outDir;
}

}  // namespace

EffectSession::EffectSession(Scenario& s, std::ostream* out, const TraceOptions& options)
    : s_(s),
      trace_(out ? *out : none_, options),
      // A run with no trace (`fxkit render`) never connects.
      debug_(*s.fx, out ? s.settings.debugger : std::nullopt, s.settings.warnings),
      ctx_{*s.fx,
           outDirOf(s),
           s.file,
           &s.settings.warnings,
           0,
           {},
           s.settings.snapshotsAs,
           [this] { return trace_.failed(); }} {
  // Built before the sinks are chosen below, since they point into it.
  if (out && s.settings.filter.active()) filter_.emplace(trace_, s.settings.filter);
  Scene& scene = s.fx->scene();
  if (out) {
    sink_ = debug_.sink(filter_ ? static_cast<TraceSink*>(&*filter_) : &trace_);
    logSink_ = filter_ ? static_cast<LogSink*>(&*filter_) : &trace_;
    scene.trace().setSink(sink_);
    scene.logger().addSink(logSink_);
  }
  // Faults in the package's files that controllers find are warnings of the run as well.
  scene.setFaultListener([&w = s.settings.warnings](const std::string& m) { w.warn(m); });
}

EffectSession::~EffectSession() {
  Scene& scene = s_.fx->scene();
  scene.setFaultListener(nullptr);
  // No sink means the constructor attached neither trace nor log, so only the fault listener had
  // to go.
  if (!sink_) return;
  scene.logger().removeSink(logSink_);
  scene.trace().setSink(nullptr);
}

void EffectSession::setStep(int step, std::string_view kind) {
  trace_.setStep(step, kind);
  debug_.setStep(step, kind);
}

void EffectSession::start(const std::vector<SentKey>& eventKeys,
                          const std::vector<SentKey>& nodeUpdateTags) {
  for (const std::string& w : s_.fx->warnings) s_.settings.warnings.warn(w);
  if (Progress* p = s_.settings.progress)
    s_.fx->addFrameStage(EffectInstance::FramePhase::Render, [p](double) { p->frame(); });
  warnUnusedEventKeys(*s_.fx, eventKeys, s_.settings.warnings);
  warnUnusedNodeUpdateTags(*s_.fx, nodeUpdateTags, s_.settings.warnings);
  setStep(-1, "start");
  s_.fx->start();
}

void EffectSession::run(std::size_t index, const Scenario::Step& step) {
  setStep(static_cast<int>(index), step.key);
  ctx_.step = index;
  if (s_.settings.progress) s_.settings.progress->step(index, step.key);
  step.action(ctx_);
}

RunReport EffectSession::finish(std::size_t index) {
  if (s_.settings.progress) s_.settings.progress->finish();
  // Both are taken before the destroy hooks run, so the end checks see the effect still alive.
  // After steps 0 to 2, destroy is traced as step 3.
  RunReport report{std::move(ctx_.failures), s_.fx->leftUndone()};
  ctx_.failures.clear();
  setStep(static_cast<int>(index), "destroy");
  s_.fx->destroy();
  // Comes after destroy, whose hooks still write through the debugger's sink and the filter.
  debug_.finish();
  if (filter_) filter_->finish(static_cast<int>(index));
  return report;
}

}  // namespace fxkit
