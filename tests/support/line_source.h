#pragma once
// A trace made as it is read: line i is `{"step":i}` (or the line a test gives for it), one
// line per refill, so that a test sees how far a reader has read when something happens.
#include <functional>
#include <streambuf>
#include <string>

namespace fxkit::test {

class LineSource : public std::streambuf {
 public:
  explicit LineSource(std::size_t lines, std::function<std::string(std::size_t)> line = {})
      : lines_(lines), make_(std::move(line)) {}
  // Lines handed out so far.
  std::size_t served() const { return served_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (served_ == lines_) return traits_type::eof();
    current_ = make_ ? make_(served_) : "{\"step\":" + std::to_string(served_) + "}";
    current_ += '\n';
    ++served_;
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::size_t lines_, served_ = 0;
  std::function<std::string(std::size_t)> make_;
  std::string current_;
};

}  // namespace fxkit::test
