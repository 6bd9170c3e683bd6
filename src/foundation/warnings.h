#pragma once
// The run's own warnings (not the controllers' log lines), which steps and the host report:
// printed as they happen, counted for --strict.
#include <cstddef>
#include <ostream>
#include <string>

namespace fxkit {

class Warnings {
 public:
  explicit Warnings(std::ostream* out = nullptr) : out_(out) {}
  void setStream(std::ostream* out) { out_ = out; }
  void warn(const std::string& message);
  std::size_t count() const { return count_; }

 private:
  std::ostream* out_;
  std::size_t count_ = 0;
};

}  // namespace fxkit
