#pragma once
// Logging: a tag and a message at a level. Component-style controllers use five named
// levels; legacy controllers use the numeric levels 0 to 8 or plain console messages.
#include <string>
#include <string_view>
#include <vector>

namespace fxkit {

enum class LogLevel { Error, Warning, Info, Debug, Trace };

// Legacy numeric levels.
namespace legacy_level {
inline constexpr int None = 0, Default = 1, Verbose = 2, Debug = 3, Info = 4, Warning = 5,
                     Error = 6, Fatal = 7, Silent = 8;
}

struct LogRecord {
  enum class Style { Component, Legacy, Console };
  Style style = Style::Component;
  LogLevel level = LogLevel::Info;  // Style::Component
  int legacyLevel = 0;              // Style::Legacy
  std::string tag;
  std::string message;
  friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

const char* levelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogRecord& record) = 0;
};

// Fans records out to its sinks (not owned; a sink outlives the logger's use of it).
class Logger {
 public:
  void addSink(LogSink* sink);
  void removeSink(LogSink* sink);

  void log(LogLevel level, std::string_view tag, std::string_view message);
  void error(std::string_view tag, std::string_view m) { log(LogLevel::Error, tag, m); }
  void warning(std::string_view tag, std::string_view m) { log(LogLevel::Warning, tag, m); }
  void info(std::string_view tag, std::string_view m) { log(LogLevel::Info, tag, m); }
  void debug(std::string_view tag, std::string_view m) { log(LogLevel::Debug, tag, m); }
  void trace(std::string_view tag, std::string_view m) { log(LogLevel::Trace, tag, m); }
  void legacy(int level, std::string_view tag, std::string_view message);
  void console(std::string_view message);

  void write(const LogRecord& record);

 private:
  std::vector<LogSink*> sinks_;
};

class StderrSink : public LogSink {
 public:
  void write(const LogRecord& record) override;
};

// Keeps every record; for tests.
class CapturingSink : public LogSink {
 public:
  void write(const LogRecord& record) override { records.push_back(record); }
  bool contains(std::string_view message) const;
  std::vector<LogRecord> records;
};

}  // namespace fxkit
