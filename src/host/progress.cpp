/*
 * Keeps one status line up to date on a stream during a run: step and frame record the position
 * and call show when a redraw is due, and finish wipes the line.
 */
#include "host/progress.h"

#include <cstdio>

namespace fxkit {

namespace {
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr std::size_t kFramesPerClockRead =
    64;  // reading the clock every frame would cost more than a frame
}  // namespace

// Refuses when both streams are terminals and the trace is printed, as the two would mix on one
// screen.
bool progressWanted(bool stderrTerminal, bool stdoutTerminal, bool tracePrinted) {
  return stderrTerminal && !(stdoutTerminal && tracePrinted);
}

Progress::Progress(std::ostream& out, std::size_t steps, double delaySeconds)
    : out_(out),
      steps_(steps),
      nextShow_(start_ + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(delaySeconds))) {}

void Progress::step(std::size_t index, const std::string& key) {
  step_ = index;
  key_ = key;
  if (Clock::now() >= nextShow_) show();
}

void Progress::frame() {
  // The count is tested first, so the clock is read only at frames 64, 128 and so on.
  if (++frames_ % kFramesPerClockRead == 0 && Clock::now() >= nextShow_) show();
}

void Progress::show() {
  const auto now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  // \r returns to the line's start, \033[K clears what a longer line left.
  out_ << "\rfxkit: step " << step_ + 1 << " of " << steps_ << " (" << key_ << "), " << frames_
       << " frames, " << time << "\033[K" << std::flush;
  shown_ = true;
  // Counted from now, so a long pause causes one redraw, not several.
  nextShow_ = now + kRedraw;
}

void Progress::finish() {
  if (!shown_) return;
  out_ << "\r\033[K" << std::flush;
  shown_ = false;
}

}  // namespace fxkit
