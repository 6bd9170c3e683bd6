#pragma once
// The one error that loaders of outside input report: the file, the place in it (a key path
// or a line) and what was expected there.
#include <stdexcept>
#include <string>

namespace fxkit {

// "FILE: at PLACE": how every message about outside input begins.
inline std::string loadPlace(const std::string& file, const std::string& place) {
  return file + ": at " + (place.empty() ? std::string("top level") : place);
}

class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string place, std::string expected)
      : std::runtime_error(loadPlace(file, place) + ": " + expected),
        file_(std::move(file)),
        place_(std::move(place)),
        expected_(std::move(expected)) {}
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }
  const std::string& expected() const { return expected_; }

 private:
  std::string file_, place_, expected_;
};

}  // namespace fxkit
