#pragma once
// The floor of the JSON trace writer: the records every example sends, captured once, and the
// same records formatted to the same bytes by a plain loop of to_chars and copies into one
// buffer, with no writer around it. A test holds the floor's bytes to the writer's.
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

// Plain ASCII texts are copied whole; the rare other (escapes, UTF-8) takes the writer's path.
inline void text(std::string& out, std::string_view s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) return appendJsonString(out, s);
  }
  out += '"';
  out += s;
  out += '"';
}

// Fifteen digits by to_chars; exponent forms (rare in a trace) take the writer's path.
inline void number(std::string& out, double d) {
  char buf[32];
  const char* e = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15).ptr;
  const auto n = static_cast<std::size_t>(e - buf);
  if (!std::isfinite(d) || std::memchr(buf, 'e', n)) return appendJsonNumber(out, d);
  if (n == 2 && buf[0] == '-' && buf[1] == '0')
    out += '0';
  else
    out.append(buf, n);
}

inline void value(std::string& out, const Value& v) {
  const auto array = [&](std::initializer_list<double> ds) {
    char sep = '[';
    for (double d : ds) {
      out += sep;
      number(out, d);
      sep = ',';
    }
    out += ']';
  };
  switch (v.kind()) {
    case Value::Kind::Absent: out += "null"; return;
    case Value::Kind::Bool: out += *v.asBool() ? "true" : "false"; return;
    case Value::Kind::Number: number(out, *v.asNumber()); return;
    case Value::Kind::Text: text(out, *v.asText()); return;
    case Value::Kind::Texture: text(out, v.asTexture()->name); return;
    case Value::Kind::Vec2: { auto a = *v.asVec2(); array({a.x, a.y}); return; }
    case Value::Kind::Vec3: { auto a = *v.asVec3(); array({a.x, a.y, a.z}); return; }
    case Value::Kind::Vec4: { auto a = *v.asVec4(); array({a.x, a.y, a.z, a.w}); return; }
    case Value::Kind::Color: { auto a = *v.asColor(); array({a.r, a.g, a.b, a.a}); return; }
    case Value::Kind::List: {
      out += '[';
      const char* sep = "";
      for (const Value& e : *v.asList()) {
        out += sep;
        value(out, e);
        sep = ",";
      }
      out += ']';
      return;
    }
    case Value::Kind::Map: {
      out += '{';
      const char* sep = "";
      for (const auto& [k, e] : *v.asMap()) {
        out += sep;
        text(out, k);
        out += ':';
        value(out, e);
        sep = ",";
      }
      out += '}';
      return;
    }
    case Value::Kind::Image: appendJsonValue(out, v); return;
  }
}

// One line of a record, after `prefix` (`{"step":N,"op":`).
inline void recordLine(std::string& out, std::string_view prefix, const TraceRecord& r) {
  out.assign(prefix);
  text(out, r.op);
  for (const auto& [k, v] : r.fields) {
    out += ',';
    text(out, k);
    out += ':';
    value(out, v);
  }
  out += "}\n";
}

inline void logLine(std::string& out, std::string_view prefix, const LogRecord& r) {
  out.assign(prefix);
  out += "\"log\",\"level\":";
  switch (r.style) {
    case LogRecord::Style::Component: text(out, levelName(r.level)); break;
    case LogRecord::Style::Legacy: number(out, r.legacyLevel); break;
    case LogRecord::Style::Console: out += "\"console\""; break;
  }
  out += ",\"tag\":";
  text(out, r.tag);
  out += ",\"message\":";
  text(out, r.message);
  out += "}\n";
}

}  // namespace fxkit::trace_floor
