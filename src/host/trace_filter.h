#pragma once
// A stage in front of the trace writer that narrows what it prints: by op, by step, by a text
// the record holds, only material writes that change a value, or a summary in place of the
// records. It passes on what it keeps, so both output forms are the writer's; the ops it
// leaves out it tells the hub, which then makes no record of them.
#include <climits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/trace_writer.h"

namespace fxkit {

struct StepRange {
  int first = 0;
  int last = INT_MAX;  // inclusive
};

struct TraceFilterOptions {
  std::vector<std::string> ops;  // empty: every op
  std::vector<StepRange> steps;  // empty: every step
  std::string grep;              // empty: every record
  bool changedOnly = false;
  bool summary = false;
  bool active() const {
    return !ops.empty() || !steps.empty() || !grep.empty() || changedOnly || summary;
  }
};

// The CLI's forms: "material,log"; "3-7", "5", "3-" and lists of them ("1,4-6"). Nothing (a
// malformed value) when they are not that.
std::optional<std::vector<std::string>> parseOpList(std::string_view text);
std::optional<std::vector<StepRange>> parseStepRanges(std::string_view text);

// The filter that the texts of --op, --steps and --grep (each when given) and the two flags
// ask for; or, for a malformed text, the option's name (`names`: what to call each of the
// three) and why.
struct FilterTexts {
  std::optional<std::string> ops, steps, grep;
  bool changedOnly = false, summary = false;
};
struct FilterProblem {
  std::string option, message;
};
struct FilterOptionNames {
  std::string ops = "--op", steps = "--steps", grep = "--grep";
};
std::variant<TraceFilterOptions, FilterProblem> filterFromTexts(const FilterTexts& t,
                                                                const FilterOptionNames& names = {});

// For a record of a kind that writes a value to a named parameter (material, feature,
// algorithm): its value, with the parameter's identity (op and naming fields) in `id`;
// null for other records.
const Value* paramWriteOf(const TraceRecord& r, std::string& id);
// The fields that name that parameter, as the record has them.
std::vector<std::pair<std::string, Value>> paramIdFields(const TraceRecord& r);

class TraceFilter : public TraceSink, public LogSink {
 public:
  TraceFilter(TraceWriter& writer, TraceFilterOptions options);
  void record(const TraceRecord& r) override;
  void material(const MaterialWrite& w) override;
  TraceOpSet keeps() const override { return kept_; }
  void write(const LogRecord& r) override;
  // With --summary, writes the summary records as the step `step`.
  void finish(int step);

 private:
  bool keeps(std::string_view op, bool textMatches) const;

  struct ParamStats {
    std::vector<std::pair<std::string, Value>> idFields;
    std::string op;
    std::size_t count = 0;
    Value first, last;
    int firstStep = 0, lastStep = 0;
  };
  void count(const TraceRecord& r, const Value* value);

  TraceWriter& writer_;
  TraceFilterOptions opt_;
  TraceOpSet kept_ = kEveryTraceOp;  // of --op
  std::string id_;  // reused: the parameter of the record at hand
  std::map<std::string, Value, std::less<>> lastWritten_;      // --changed-only
  std::vector<std::pair<std::string, std::size_t>> opCounts_;  // in order of first record
  std::vector<ParamStats> params_;                             // in order of first write
  std::map<std::string, std::size_t, std::less<>> paramIndex_;
};

}  // namespace fxkit
