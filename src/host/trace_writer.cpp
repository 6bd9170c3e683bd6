#include "host/trace_writer.h"

#include "foundation/json_at.h"

namespace fxkit {

TraceRecord logRecordToTrace(const LogRecord& r) {
  TraceRecord t{"log", {}};
  switch (r.style) {
    case LogRecord::Style::Component: t.add("level", levelName(r.level)); break;
    case LogRecord::Style::Legacy: t.add("level", r.legacyLevel); break;
    case LogRecord::Style::Console: t.add("level", "console"); break;
  }
  t.add("tag", r.tag).add("message", r.message);
  return t;
}

void TraceWriter::write(const LogRecord& r) { record(logRecordToTrace(r)); }

void TraceWriter::record(const TraceRecord& r) {
  if (json_) {
    // Keys in the order the record gives them, not sorted.
    std::string s = "{\"step\":" + std::to_string(step_) + ",\"op\":" + Json(r.op).dump();
    for (const auto& [k, v] : r.fields) s += "," + Json(k).dump() + ":" + valueToJson(v).dump();
    out_ << s << "}\n";
    return;
  }
  out_ << "[" << step_ << "] " << r.op;
  if (r.op == "material" && r.fields.size() == 5) {
    // [step] material Entity/material param type = value
    out_ << " " << *r.fields[0].second.asText() << "/" << *r.fields[1].second.asText() << " "
         << *r.fields[2].second.asText() << " " << *r.fields[3].second.asText() << " = "
         << valueToJson(r.fields[4].second).dump() << "\n";
    return;
  }
  for (const auto& [k, v] : r.fields) {
    out_ << " " << k << "=";
    if (const std::string* s = v.asText()) out_ << *s;
    else out_ << valueToJson(v).dump();
  }
  out_ << "\n";
}

}  // namespace fxkit
