#pragma once
// A progress line for long runs: shown only once a run has taken longer than a delay, then
// redrawn in place a few times a second, and cleared at the end. The CLI shows it on a
// terminal only, so that piped output stays clean.
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace fxkit {

// Whether the CLI shows the line: standard error is a terminal, and the trace does not go to
// a terminal too (where the redraws would land inside its lines).
bool progressWanted(bool stderrTerminal, bool stdoutTerminal, bool tracePrinted);

class Progress {
 public:
  Progress(std::ostream& out, std::size_t steps, double delaySeconds = 1.0);
  ~Progress() { finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void step(std::size_t index, const std::string& key);  // step `index` begins
  void frame();                                          // a frame ran
  void finish();                                         // clears the line when one is shown

 private:
  using Clock = std::chrono::steady_clock;
  void show();

  std::ostream& out_;
  std::size_t steps_;
  std::size_t step_ = 0;
  std::string key_;
  std::size_t frames_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point nextShow_;
  bool shown_ = false;
};

}  // namespace fxkit
