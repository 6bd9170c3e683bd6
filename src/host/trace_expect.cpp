/*
 * Acts as the stream a run writes its trace to, cutting the bytes into lines and checking each
 * against the next stored line. xsputn() finds the lines and compare() reads the stored one,
 * recording the first mismatch or error, after which further output is ignored. finish() handles
 * what is left at the end of both traces and reports the outcome.
 */
#include "host/trace_expect.h"

#include <cstring>
#include <ostream>

#include "host/trace_input.h"

namespace fxkit {

void TraceComparison::compare(std::string_view actual) {
  ++line_;
  try {
    if (!readTraceLine(expected_, expectedLine_, file_, line_))
      mismatch_ = TraceMismatch{line_, std::nullopt, std::string(actual)};
    else if (expectedLine_ != actual)
      mismatch_ = TraceMismatch{line_, expectedLine_, std::string(actual)};
  } catch (...) {
    // Kept for finish(), since an ostream catches what its buffer throws and only sets badbit.
    error_ = std::current_exception();
  }
}

std::streamsize TraceComparison::xsputn(const char* s, std::streamsize n) {
  const char* p = s;
  const char* const end = s + n;
  while (!settled() && p < end) {
    const auto* nl =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!nl) {
      partial_.append(p, end);
      break;
    }
    if (partial_.empty()) {
      compare(std::string_view(p, static_cast<std::size_t>(nl - p)));
    } else {
      // Completes a line begun in an earlier write: "ab" and then "c\n" compare as "abc".
      partial_.append(p, nl);
      compare(partial_);
      partial_.clear();
    }
    p = nl + 1;
  }
  // Claims all bytes even when settled, so the writer's stream does not fail.
  return n;
}

TraceComparison::int_type TraceComparison::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::optional<TraceMismatch> TraceComparison::finish() {
  if (!finished_) {
    finished_ = true;
    // A last line without its newline is a line, as for a reader of lines.
    if (!settled() && !partial_.empty()) compare(partial_);
    if (!settled()) {
      try {
        // The run has ended, so one more stored line is a mismatch.
        if (readTraceLine(expected_, expectedLine_, file_, line_ + 1))
          mismatch_ = TraceMismatch{line_ + 1, expectedLine_, std::nullopt};
      } catch (...) {
        error_ = std::current_exception();
      }
    }
  }
  if (error_) std::rethrow_exception(error_);
  return mismatch_;
}

std::optional<TraceMismatch> firstMismatch(std::streambuf& expected,
                                           const std::string& expectedFile, std::istream& actual) {
  TraceComparison comparison(expected, expectedFile);
  std::ostream(&comparison) << actual.rdbuf();
  return comparison.finish();
}

}  // namespace fxkit
