/*
 * Builds a record from each logging call and hands it to the sinks in the order they were added.
 * Records keep the raw text; escaping happens only when the stderr sink prints them, so a
 * capturing sink sees messages exactly as logged.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>

#include "core/printable.h"

namespace fxkit {

const char* levelName(LogLevel level) {
  // Must list the names in the order of LogLevel, whose value is the index.
  static constexpr const char* names[] = {"error", "warning", "info", "debug", "trace"};
  return names[static_cast<int>(level)];
}

// Ignores null and a sink already present, so no sink gets a record twice.
void Logger::addSink(LogSink* sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end())
    sinks_.push_back(sink);
}

void Logger::removeSink(LogSink* sink) { std::erase(sinks_, sink); }

void Logger::write(const LogRecord& record) {
  for (auto* s : sinks_) s->write(record);
}

void Logger::log(LogLevel level, std::string_view tag, std::string_view message) {
  // With no sinks, returns before copying the tag and message into strings.
  if (sinks_.empty()) return;
  write({LogRecord::Style::Component, level, 0, std::string(tag), std::string(message)});
}

void Logger::legacy(int level, std::string_view tag, std::string_view message) {
  if (sinks_.empty()) return;
  // The named level is only a filler here; readers of a legacy record use the numeric one.
  write({LogRecord::Style::Legacy, LogLevel::Info, level, std::string(tag), std::string(message)});
}

void Logger::console(std::string_view message) {
  if (sinks_.empty()) return;
  write({LogRecord::Style::Console, LogLevel::Info, 0, "", std::string(message)});
}

void StderrSink::write(const LogRecord& r) {
  // Escaping turns a newline inside a message into \n, so one record stays one line.
  const std::string tag = printable(r.tag), message = printable(r.message);
  switch (r.style) {
    case LogRecord::Style::Component:
      std::fprintf(stderr, "[%s] %s: %s\n", levelName(r.level), tag.c_str(), message.c_str());
      break;
    case LogRecord::Style::Legacy:
      std::fprintf(stderr, "[%d] %s: %s\n", r.legacyLevel, tag.c_str(), message.c_str());
      break;
    case LogRecord::Style::Console:
      std::fprintf(stderr, "%s\n", message.c_str());
      break;
  }
}

// Matches a whole message exactly, not a part of it, and ignores tag and level.
bool CapturingSink::contains(std::string_view message) const {
  return std::any_of(records.begin(), records.end(),
                     [&](const LogRecord& r) { return r.message == message; });
}

}  // namespace fxkit
