#pragma once
// The floor of the JSON trace writer: the records every example sends, captured once, and the
// same records formatted to the same bytes by a plain loop of to_chars and copies into one
// buffer, with no writer around it. A test holds the floor's bytes to the writer's.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_text.h"
#include "host/scenario.h"

namespace fxkit::trace_floor {

struct Captured {
  std::vector<TraceRecord> records;
  std::vector<LogRecord> logs;
};

// The records every example sends, kept once (snapshot steps left out: they write files).
inline const Captured& examples() {
  static const Captured c = [] {
    Captured out;
    for (const auto& e : std::filesystem::directory_iterator(FXKIT_SOURCE_DIR "/examples")) {
      if (e.path().extension() != ".json") continue;
      Scenario s = loadScenario(e.path());
      CapturingTrace trace;
      CapturingSink log;
      s.fx->scene().trace().setSink(&trace);
      s.fx->scene().logger().addSink(&log);
      StepContext ctx{*s.fx, s.dir, s.file, nullptr, 0, {}, SnapshotLook::Rgba};
      s.fx->start();
      for (auto& step : s.steps)
        if (step.key != "snapshot") step.action(ctx);
      s.fx->destroy();
      s.fx->scene().logger().removeSink(&log);
      out.records.insert(out.records.end(), trace.records.begin(), trace.records.end());
      out.logs.insert(out.logs.end(), log.records.begin(), log.records.end());
    }
    return out;
  }();
  return c;
}

// A line's bytes in a buffer that only grows: copies and to_chars straight into it.
class Line {
 public:
  void clear() { n_ = 0; }
  std::string_view view() const { return {buf_.data(), n_}; }
  char* room(std::size_t k) {
    if (buf_.size() - n_ < k) buf_.resize(std::max(buf_.size() * 2, n_ + k));
    return buf_.data() + n_;
  }
  void put(char c) {
    *room(1) = c;
    ++n_;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    n_ += s.size();
  }
  void end(const char* e) { n_ = static_cast<std::size_t>(e - buf_.data()); }
  std::string scratch;  // for the rare value the writer's own path formats

 private:
  std::string buf_ = std::string(1 << 12, '\0');
  std::size_t n_ = 0;
};

// Plain ASCII texts are copied whole; the rare other (escapes, UTF-8) takes the writer's path.
inline void text(Line& out, std::string_view s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
      out.scratch.clear();
      appendJsonString(out.scratch, s);
      return out.put(out.scratch);
    }
  }
  char* p = out.room(s.size() + 2);
  *p++ = '"';
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '"';
  out.end(p + s.size() + 1);
}

// Fifteen digits by to_chars; exponent forms (rare in a trace) take the writer's path.
inline void number(Line& out, double d) {
  char* p = out.room(32);
  char* e = std::to_chars(p, p + 32, d, std::chars_format::general, 15).ptr;
  const auto n = static_cast<std::size_t>(e - p);
  if (!std::isfinite(d) || std::memchr(p, 'e', n)) {
    out.scratch.clear();
    appendJsonNumber(out.scratch, d);
    return out.put(out.scratch);
  }
  if (n == 2 && p[0] == '-' && p[1] == '0') {
    p[0] = '0';
    e = p + 1;
  }
  out.end(e);
}

inline void numbers(Line& out, std::initializer_list<double> ds) {
  char sep = '[';
  for (double d : ds) {
    out.put(sep);
    number(out, d);
    sep = ',';
  }
  out.put(']');
}

inline void value(Line& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Absent:
      return out.put("null");
    case Value::Kind::Bool:
      return out.put(*v.asBool() ? "true" : "false");
    case Value::Kind::Number:
      return number(out, *v.asNumber());
    case Value::Kind::Text:
      return text(out, *v.asText());
    case Value::Kind::Texture:
      return text(out, v.asTexture()->name);
    case Value::Kind::Entity:
      return text(out, v.asEntity()->name);
    case Value::Kind::Vec2: {
      auto a = *v.asVec2();
      return numbers(out, {a.x, a.y});
    }
    case Value::Kind::Vec3: {
      auto a = *v.asVec3();
      return numbers(out, {a.x, a.y, a.z});
    }
    case Value::Kind::Vec4: {
      auto a = *v.asVec4();
      return numbers(out, {a.x, a.y, a.z, a.w});
    }
    case Value::Kind::Color: {
      auto a = *v.asColor();
      return numbers(out, {a.r, a.g, a.b, a.a});
    }
    case Value::Kind::List: {
      out.put('[');
      bool first = true;
      for (const Value& e : *v.asList()) {
        if (!first) out.put(',');
        first = false;
        value(out, e);
      }
      return out.put(']');
    }
    case Value::Kind::Map: {
      out.put('{');
      bool first = true;
      for (const auto& [k, e] : *v.asMap()) {
        if (!first) out.put(',');
        first = false;
        text(out, k);
        out.put(':');
        value(out, e);
      }
      return out.put('}');
    }
    case Value::Kind::Image:
      out.scratch.clear();
      appendJsonValue(out.scratch, v);
      return out.put(out.scratch);
  }
}

// One line of a record, after `prefix` (`{"step":N,"op":`).
inline std::string_view recordLine(Line& out, std::string_view prefix, const TraceRecord& r) {
  out.clear();
  out.put(prefix);
  text(out, r.op);
  for (const auto& [k, v] : r.fields) {
    out.put(',');
    text(out, k);
    out.put(':');
    value(out, v);
  }
  out.put("}\n");
  return out.view();
}

inline std::string_view logLine(Line& out, std::string_view prefix, const LogRecord& r) {
  out.clear();
  out.put(prefix);
  out.put("\"log\",\"level\":");
  switch (r.style) {
    case LogRecord::Style::Component:
      text(out, levelName(r.level));
      break;
    case LogRecord::Style::Legacy:
      number(out, r.legacyLevel);
      break;
    case LogRecord::Style::Console:
      out.put("\"console\"");
      break;
  }
  out.put(",\"tag\":");
  text(out, r.tag);
  out.put(",\"message\":");
  text(out, r.message);
  out.put("}\n");
  return out.view();
}

}  // namespace fxkit::trace_floor
