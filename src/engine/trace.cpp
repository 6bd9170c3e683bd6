/*
 * Looks up trace ops by name, prints numbers for messages and warns once about each kind of
 * dropped write.
 */
#include "engine/trace.h"

#include <cmath>
#include <cstdio>

namespace fxkit {

// An op's enum value is its bit position in the set, so the set's type must have a bit for each
// op.
static_assert(static_cast<std::size_t>(TraceOp::Count) <= sizeof(TraceOpSet) * 8);

std::optional<TraceOp> traceOpNamed(std::string_view name) {
  const auto& ops = traceOps();
  // The index is cast straight to the enum, so the name list and TraceOp must keep the same order.
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (ops[i] == name) return static_cast<TraceOp>(i);
  return std::nullopt;
}

std::string numberForMessage(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

void TraceHub::droppedNonFinite(std::string_view target, std::string_view name,
                                std::string_view value) {
  const std::string_view actor = this->actor();
  std::string key(actor);
  key.append("\n").append(target).append("\n").append(name);
  // The key is stored before the logger is checked, so a drop made without a logger still counts
  // as the first.
  if (!warned_.insert(std::move(key)).second || !logger_) return;
  std::string msg = (actor.empty() ? std::string("a controller") : std::string(actor)) +
                    ": dropped a write of " + std::string(value) + " to \"" + std::string(name) +
                    "\" of " + std::string(target) +
                    " (not a finite number; later drops there are not reported)";
  logger_->warning("engine", msg);
}

}  // namespace fxkit
