#include "host/trace_filter.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "core/suggest.h"

namespace fxkit {

namespace {

// Records that write a value to a named parameter: the fields that name it (those present,
// in this order) and the field holding the value.
struct ParamShape {
  const char* op;
  std::vector<const char*> id;
  std::vector<const char*> value;  // the first present
};
const ParamShape kParamShapes[] = {
    {"material", {"entity", "material", "param"}, {"value"}},
    {"feature", {"path", "call", "key", "pass", "name", "code"}, {"value", "on", "requirement"}},
    {"algorithm", {"graph", "node", "param"}, {"value"}},
};

// Texts anywhere in the value: a command's texture in a commandBuffer's list, a table's
// values, a texture's or an entity's name. Not map keys, which are field names, as the top level's are.
bool containsText(const Value& v, std::string_view needle) {
  switch (v.kind()) {
    case Value::Kind::Text:
      return v.asText()->find(needle) != std::string::npos;
    case Value::Kind::Texture:
      return v.asTexture()->name.find(needle) != std::string::npos;
    case Value::Kind::Entity:
      return v.asEntity()->name.find(needle) != std::string::npos;
    case Value::Kind::List:
      for (const Value& e : *v.asList())
        if (containsText(e, needle)) return true;
      return false;
    case Value::Kind::Map:
      for (const auto& [k, e] : *v.asMap())
        if (containsText(e, needle)) return true;
      return false;
    default:
      return false;
  }
}

// The whole text must be one int of 0 or more: "7" gives 7, while "", "7a", "-1", "+7" and
// "2147483648" give nothing.
std::optional<int> wholeNumber(std::string_view s) {
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 0) return std::nullopt;
  return n;
}

// Calls f on each piece between commas, empty ones included, and stops at the first that f
// refuses. "a,,b" gives "a", "" and "b", and a trailing comma gives a last empty piece; an empty
// text fails without a call.
template <class F>
bool eachItem(std::string_view text, F&& f) {
  if (text.empty()) return false;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    if (!f(text.substr(start,
                       comma == std::string_view::npos ? std::string_view::npos : comma - start)))
      return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

std::optional<std::vector<std::string>> parseOpList(std::string_view text) {
  std::vector<std::string> ops;
  const bool ok = eachItem(text, [&](std::string_view op) {
    // One bad piece fails the whole list, so "material,,log" gives nullopt rather than two ops.
    if (op.empty() || op.find_first_of(" \t=") != std::string_view::npos) return false;
    ops.emplace_back(op);
    return true;
  });
  if (!ok) return std::nullopt;
  return ops;
}

std::variant<TraceFilterOptions, FilterProblem> filterFromTexts(const FilterTexts& t,
                                                                const FilterOptionNames& names) {
  TraceFilterOptions f;
  if (t.ops) {
    auto ops = parseOpList(*t.ops);
    if (!ops) return FilterProblem{names.ops, "a comma-separated list of op names (\"material,log\")"};
    const auto& known = traceOps();
    for (const std::string& op : *ops)
      if (std::find(known.begin(), known.end(), op) == known.end())
        return FilterProblem{names.ops, "op names of the trace, as docs/trace.md lists them (\"" +
                                            op + "\" is not one" + didYouMean(op, known) + ")"};
    f.ops = *ops;
  }
  if (t.steps) {
    auto steps = parseStepRanges(*t.steps);
    if (!steps)
      return FilterProblem{
          names.steps, "step numbers or ranges, comma-separated (\"3-7\", \"5\", \"3-\", \"1,4-6\")"};
    f.steps = *steps;
  }
  // An empty text would be in every record: a filter that keeps all is a mistake.
  if (t.grep && t.grep->empty()) return FilterProblem{names.grep, "a text to look for, not empty"};
  f.grep = t.grep.value_or("");
  f.summary = t.summary;
  f.changedOnly = t.changedOnly;
  return f;
}

std::optional<std::vector<StepRange>> parseStepRanges(std::string_view text) {
  std::vector<StepRange> ranges;
  const bool ok = eachItem(text, [&](std::string_view item) {
    // Without a dash, substr takes the whole item: "5" gives 5 to 5. "3-7" gives 3 to 7 and "3-"
    // gives 3 to INT_MAX. "-3" fails because nothing stands before the dash, "7-3" because it ends
    // before it begins.
    const std::size_t dash = item.find('-');
    auto first = wholeNumber(item.substr(0, dash));
    if (!first) return false;
    StepRange r{*first, *first};
    if (dash != std::string_view::npos) {
      const std::string_view rest = item.substr(dash + 1);
      if (rest.empty()) {
        r.last = INT_MAX;
      } else if (auto last = wholeNumber(rest); last && *last >= *first) {
        r.last = *last;
      } else {
        return false;
      }
    }
    ranges.push_back(r);
    return true;
  });
  if (!ok) return std::nullopt;
  return ranges;
}

namespace {
const ParamShape* shapeOf(const TraceRecord& r) {
  for (const ParamShape& shape : kParamShapes)
    if (r.op == shape.op) return &shape;
  return nullptr;
}
}  // namespace

// On a null return `id` keeps whatever it held before, so test the pointer before using it.
const Value* paramWriteOf(const TraceRecord& r, std::string& id) {
  const ParamShape* shape = shapeOf(r);
  if (!shape) return nullptr;
  const Value* value = nullptr;
  for (const char* key : shape->value)
    if (!value) value = r.find(key);
  if (!value) return nullptr;
  id.assign(r.op);
  for (const char* key : shape->id)
    if (const Value* v = r.find(key)) {
      id += '\x1f';  // a separator no name contains
      if (const std::string* t = v->asText())
        id += *t;
      else
        id += std::to_string(v->asNumber().value_or(0));
    }
  return value;
}

// The same fields in the same order as in the identity, but with their keys and values kept apart,
// so that the summary can print them as fields.
std::vector<std::pair<std::string, Value>> paramIdFields(const TraceRecord& r) {
  std::vector<std::pair<std::string, Value>> out;
  if (const ParamShape* shape = shapeOf(r))
    for (const char* key : shape->id)
      if (const Value* v = r.find(key)) out.emplace_back(key, *v);
  return out;
}

TraceFilter::TraceFilter(TraceWriter& writer, TraceFilterOptions options)
    : writer_(writer), opt_(std::move(options)) {
  // Each record is judged against the lists: as given (20000 ranges, an op named many
  // times) that would cost their length per record. Ops once each; ranges sorted and merged,
  // so that a step is found by halving.
  std::sort(opt_.ops.begin(), opt_.ops.end());
  opt_.ops.erase(std::unique(opt_.ops.begin(), opt_.ops.end()), opt_.ops.end());
  std::sort(opt_.steps.begin(), opt_.steps.end(),
            [](const StepRange& a, const StepRange& b) { return a.first < b.first; });
  std::vector<StepRange> merged;
  for (const StepRange& r : opt_.steps)
    if (!merged.empty() && r.first <= merged.back().last)
      merged.back().last = std::max(merged.back().last, r.last);
    else
      merged.push_back(r);
  opt_.steps = std::move(merged);
  if (!opt_.ops.empty()) {
    kept_ = 0;
    for (const std::string& op : opt_.ops)
      if (auto known = traceOpNamed(op)) kept_ |= traceOpBit(*known);
  }
}

bool TraceFilter::keeps(std::string_view op, bool textMatches) const {
  if (!opt_.ops.empty() && !std::binary_search(opt_.ops.begin(), opt_.ops.end(), op))
    return false;
  if (!opt_.steps.empty()) {
    const int step = writer_.step();
    // The last range that begins at or before the step holds it, if any does.
    auto after = std::upper_bound(opt_.steps.begin(), opt_.steps.end(), step,
                                  [](int s, const StepRange& r) { return s < r.first; });
    // With ranges 1-6 and 8-9, step 7 finds `after` at 8-9 and the range before it ends at 6, so
    // the record is dropped. For step 0 `after` is the beginning, with no range before it to look
    // at.
    if (after == opt_.steps.begin() || std::prev(after)->last < step) return false;
  }
  return opt_.grep.empty() || textMatches;
}

void TraceFilter::record(const TraceRecord& r) {
  // Also fills id_, which both the changed-only lookup and count() read for this record.
  const Value* value = (opt_.changedOnly || opt_.summary) ? paramWriteOf(r, id_) : nullptr;
  // Writes of 1, 1, 2, 1 to one material parameter pass as 1, 2, 1. Feature and algorithm writes
  // are not compared.
  if (opt_.changedOnly && value && r.op == "material") {
    // Every write counts as the last one written, whether or not it is printed.
    auto it = lastWritten_.find(id_);
    if (it == lastWritten_.end()) {
      lastWritten_.emplace(id_, *value);
    } else if (it->second == *value) {
      // Returning before count() leaves an unchanged write out of the summary's numbers as well.
      return;
    } else {
      it->second = *value;
    }
  }
  // Searches the field values, not the op or the field names; without a grep the search is
  // skipped, as keeps() then ignores the result.
  const bool matches =
      !opt_.grep.empty() && std::any_of(r.fields.begin(), r.fields.end(), [&](const auto& f) {
        return containsText(f.second, opt_.grep);
      });
  if (!keeps(r.op, matches)) return;
  if (opt_.summary)
    count(r, value);
  else
    writer_.record(r);
}

void TraceFilter::material(const MaterialWrite& w) {
  // What needs the record's fields (a text to find, values to compare or count) takes the
  // record; otherwise the writer formats the write from its slot.
  if (opt_.changedOnly || opt_.summary || !opt_.grep.empty()) return TraceSink::material(w);
  if (keeps("material", false)) writer_.material(w);
}

// Log records are judged under the op "log", so an op list must name it to let them through.
void TraceFilter::write(const LogRecord& r) {
  const bool matches = !opt_.grep.empty() && (r.tag.find(opt_.grep) != std::string::npos ||
                                              r.message.find(opt_.grep) != std::string::npos);
  if (!keeps("log", matches)) return;
  if (opt_.summary)
    count(TraceRecord{"log", {}}, nullptr);
  else
    writer_.write(r);
}

void TraceFilter::count(const TraceRecord& r, const Value* value) {
  auto op = std::find_if(opCounts_.begin(), opCounts_.end(),
                         [&](const auto& c) { return c.first == r.op; });
  if (op == opCounts_.end())
    opCounts_.emplace_back(r.op, 1);
  else
    ++op->second;
  if (!value) return;
  // The map holds a position in params_, not a pointer, because the vector may move its elements
  // when it grows. A new id gets the size before the push, which is the index the push then fills.
  auto [it, fresh] = paramIndex_.try_emplace(id_, params_.size());
  // Count 0 and an empty last value are enough here, as the lines below update them for the first
  // write too.
  if (fresh) params_.push_back({paramIdFields(r), r.op, 0, *value, {}, writer_.step(), 0});
  ParamStats& p = params_[it->second];
  ++p.count;
  p.last = *value;
  p.lastStep = writer_.step();
}

// Call it after the last record: the counts are printed as they stand and are not cleared, so a
// second call would print them again.
void TraceFilter::finish(int step) {
  if (!opt_.summary) return;
  // Summary records go straight to the writer, past keeps(), so an op or step list does not drop
  // them.
  writer_.setStep(step, "summary");
  for (const auto& [op, n] : opCounts_) {
    TraceRecord r{"summary", {}};
    r.add("of", op).add("count", static_cast<double>(n));
    writer_.record(r);
  }
  for (const ParamStats& p : params_) {
    TraceRecord r{"summary", {}};
    r.add("of", p.op);
    for (const auto& [k, v] : p.idFields) r.add(k, v);
    r.add("count", static_cast<double>(p.count))
        .add("first", p.first)
        .add("firstStep", p.firstStep)
        .add("last", p.last)
        .add("lastStep", p.lastStep);
    writer_.record(r);
  }
}

}  // namespace fxkit
