/*
 * Builds set-intensity and node-update events and reads event arguments back, giving an empty
 * result where an argument is missing or of the wrong type.
 */
#include "foundation/event.h"

#include <cmath>

namespace fxkit {

std::string_view Event::key() const {
  const std::string* s = arg(0).asText();
  return s ? std::string_view(*s) : std::string_view();
}

std::optional<double> Event::clampable(std::size_t i) const {
  auto d = number(i);
  if (d && std::isnan(*d)) return std::nullopt;
  return d;
}

Event setIntensity(std::string_view key, Value value) {
  return {event_kind::SetIntensity, {Value(key), std::move(value)}};
}

Event nodeUpdate(std::string_view key, double value) {
  return {event_kind::NodeUpdate, {Value(key), Value(), Value(value)}};
}

bool isResetCommand(const Event& e) {
  // number(1) is an optional, and an empty one never equals 1.0, so a non-number needs no test of
  // its own.
  return e.size() == 2 && e.key() == kResetKey && e.number(1) == 1.0;
}

std::optional<double> setIntensityValue(const Event& e, std::string_view key) {
  if (!e.isSetIntensity() || !e.keyIs(key)) return std::nullopt;
  return e.finite(1);
}

}  // namespace fxkit
