/*
 * Formats each record into line_ and writes it to the stream in one call, as a JSON object or as a
 * line for people. record(), material() and write() take the same path: begin() copies the step
 * prefix and adds the operation, the field helpers append to it, and end() closes the line and
 * notes a stream that has failed. Once that has happened, the three return before formatting
 * anything. The prefix is built in setStep() and reused until the step changes.
 */
#include "host/trace_writer.h"

#include <unistd.h>

#include <cstdlib>

#include "core/printable.h"
#include "engine/render/material.h"
#include "foundation/json_text.h"

namespace fxkit {

namespace {
constexpr const char* kReset = "\x1b[0m";
constexpr const char* kDim = "\x1b[2m";
constexpr const char* kOpColor = "\x1b[36m";

// Red for errors, yellow for warnings; null for the rest, including console records, which makes
// begin() fall back to kOpColor. Legacy levels above Error are red too, while only the exact
// Warning level is yellow.
const char* levelColor(const LogRecord& r) {
  const bool error =
      r.style == LogRecord::Style::Component
          ? r.level == LogLevel::Error
          : r.style == LogRecord::Style::Legacy && r.legacyLevel >= legacy_level::Error;
  const bool warning =
      r.style == LogRecord::Style::Component
          ? r.level == LogLevel::Warning
          : r.style == LogRecord::Style::Legacy && r.legacyLevel == legacy_level::Warning;
  return error ? "\x1b[31m" : warning ? "\x1b[33m" : nullptr;
}

// Text a person can read as one token after `key=`: no spaces, quotes, '=' or escapes.
bool bare(std::string_view s) {
  // An empty text has to be quoted, or nothing would show where it stands.
  if (s.empty()) return false;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // The upper bound takes in DEL and the bytes of non-ASCII UTF-8, so such text is quoted as
    // well.
    if (c <= 0x20 || c == '"' || c == '\\' || c == '=' || c >= 0x7f) return false;
  }
  return true;
}

// A parameter's value as JSON, straight from its slot: the bytes appendJsonValue writes for
// paramValueToValue's Value of it, without making that Value.
void appendParam(std::string& out, double d) { appendJsonNumber(out, d); }
// A parameter never written: what appendJsonValue writes for an absent Value.
void appendParam(std::string& out, std::monostate) { out += "null"; }
void appendParam(std::string& out, int i) { appendJsonNumber(out, i); }
void appendParam(std::string& out, const Vec2& a) { appendJsonNumbers(out, {a.x, a.y}); }
void appendParam(std::string& out, const Vec3& a) { appendJsonNumbers(out, {a.x, a.y, a.z}); }
void appendParam(std::string& out, const Vec4& a) { appendJsonNumbers(out, {a.x, a.y, a.z, a.w}); }
void appendParam(std::string& out, const TexturePtr& t) {
  if (t)
    appendJsonString(out, t->name());
  else
    out += "null";
}
// Each element goes back through the overloads above. The separator is empty before the first one,
// so an empty vector gives "[]" and n elements get n - 1 commas.
template <class V>
void appendParam(std::string& out, const std::vector<V>& vs) {
  out += '[';
  const char* sep = "";
  for (const V& v : vs) {
    out += sep;
    appendParam(out, v);
    sep = ",";
  }
  out += ']';
}
void appendParamJson(std::string& out, const ParamValue& v) {
  std::visit([&](const auto& x) { appendParam(out, x); }, v);
}

}  // namespace

bool colorWanted(int fd) {
  const char* no = std::getenv("NO_COLOR");
  // NO_COLOR counts only with a value: set to an empty text it leaves colours on.
  return isatty(fd) && !(no && *no);
}

void TraceWriter::setStep(int step, std::string_view kind) {
  step_ = step;
  stepPrefix_.clear();
  // The JSON prefix stops right after "op": because begin() adds the operation's name there; the
  // kind is left out of this form.
  if (opt_.json) {
    stepPrefix_ += "{\"step\":";
    stepPrefix_ += std::to_string(step);
    stepPrefix_ += ",\"op\":";
    return;
  }
  // Without colours, step 3 of kind "frame" gives "[3 frame] ", and with no kind "[3] ".
  if (opt_.color) stepPrefix_ += kDim;
  stepPrefix_ += '[';
  stepPrefix_ += std::to_string(step);
  if (!kind.empty()) {
    stepPrefix_ += ' ';
    appendPrintable(stepPrefix_, kind);
  }
  stepPrefix_ += ']';
  if (opt_.color) stepPrefix_ += kReset;
  stepPrefix_ += ' ';
}

void TraceWriter::begin(std::string_view op, const char* color) {
  // The prefix is empty only until the first setStep(); a record that comes earlier carries the
  // initial step, -1.
  if (stepPrefix_.empty()) setStep(step_);
  line_.assign(stepPrefix_);
  if (opt_.json) {
    appendJsonString(line_, op);
    return;
  }
  if (opt_.color) line_ += color ? color : kOpColor;
  humanText(op);
  if (opt_.color) line_ += kReset;
}

// Appends a bare text as it stands and quotes any other, so a reader can tell where a name or
// message with spaces ends.
void TraceWriter::humanText(std::string_view s) {
  if (bare(s)) {
    line_ += s;
    return;
  }
  line_ += '"';
  appendPrintable(line_, s, true);
  line_ += '"';
}

void TraceWriter::humanValue(const Value& v) {
  if (const std::string* s = v.asText()) return humanText(*s);
  humanJson(v);
}

void TraceWriter::humanJson(const Value& v) {
  // Nested texts are JSON-escaped already; what JSON leaves raw (DEL, C1) is escaped here.
  scratch_.clear();
  appendJsonValue(scratch_, v);
  appendPrintable(line_, scratch_);
}

void TraceWriter::key(std::string_view k) {
  if (opt_.json) {
    // The comma can always come first, as the step and the operation already stand before any
    // field.
    line_ += ',';
    appendJsonString(line_, k);
    line_ += ':';
  } else {
    line_ += ' ';
    humanText(k);
    line_ += '=';
  }
}

void TraceWriter::field(std::string_view k, const Value& v) {
  key(k);
  if (opt_.json)
    appendJsonValue(line_, v);
  else
    humanValue(v);
}

void TraceWriter::textField(std::string_view k, std::string_view text) {
  key(k);
  if (opt_.json)
    appendJsonString(line_, text);
  else
    humanText(text);
}

void TraceWriter::end() {
  // Closes the object that setStep()'s prefix opened.
  if (opt_.json) line_ += '}';
  line_ += '\n';
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  // The flag is never reset. It reflects the stream's state after this write, so a failure hidden
  // by the stream's own buffering shows only at a later line.
  if (!out_) failed_ = true;
}

// A log record becomes an operation "log" with level, tag and message; the style decides only
// where the level comes from.
void TraceWriter::write(const LogRecord& r) {
  if (failed_) return;
  begin("log", opt_.color ? levelColor(r) : nullptr);
  switch (r.style) {
    case LogRecord::Style::Component:
      textField("level", levelName(r.level));
      break;
    case LogRecord::Style::Legacy:
      field("level", r.legacyLevel);
      break;
    case LogRecord::Style::Console:
      textField("level", "console");
      break;
  }
  textField("tag", r.tag);
  textField("message", r.message);
  end();
}

// Formats a parameter write straight from its slot, without building a TraceRecord. Its human form
// has to stay in step with the five-field case in record().
void TraceWriter::material(const MaterialWrite& w) {
  if (failed_) return;
  begin("material");
  const ParamSlot& s = w.slot;
  if (opt_.json) {
    textField("entity", w.entity);
    textField("material", w.material);
    textField("param", s.name);
    textField("type", paramTypeName(s.type()));
    key("value");
    appendParamJson(line_, s.value);
  } else {
    // As record() prints a material record.
    line_ += ' ';
    humanText(w.entity);
    line_ += '/';
    humanText(w.material);
    line_ += ' ';
    humanText(s.name);
    line_ += ' ';
    humanText(paramTypeName(s.type()));
    line_ += " = ";
    // The value is written as JSON first and then made printable, the same two steps as
    // humanJson().
    scratch_.clear();
    appendParamJson(scratch_, s.value);
    appendPrintable(line_, scratch_);
  }
  end();
}

void TraceWriter::record(const TraceRecord& r) {
  if (failed_) return;
  begin(r.op);
  // The five fields are taken by position and their keys are not looked at. A material record with
  // another number of fields is printed as key=value pairs below.
  if (!opt_.json && r.op == "material" && r.fields.size() == 5) {
    // [step kind] material Entity/material param type = value
    const auto text = [&](std::size_t i) {
      const std::string* s = r.fields[i].second.asText();
      // A field that is not a text is passed on as an empty one, which humanText() shows as a pair
      // of quotes.
      humanText(s ? std::string_view(*s) : std::string_view());
    };
    line_ += ' ';
    text(0);
    line_ += '/';
    text(1);
    line_ += ' ';
    text(2);
    line_ += ' ';
    text(3);
    line_ += " = ";
    humanJson(r.fields[4].second);
    end();
    return;
  }
  for (const auto& [k, v] : r.fields) field(k, v);
  end();
}

}  // namespace fxkit
