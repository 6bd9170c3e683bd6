#pragma once
// The event record that onEvent receives, its kinds and the argument layouts.
#include <optional>
#include <string_view>

#include "core/value.h"

namespace fxkit {

namespace event_kind {
inline constexpr int SetIntensity = 1;
inline constexpr int NodeUpdate = 2;
}  // namespace event_kind

struct Event {
  int kind = event_kind::SetIntensity;
  ValueList args;

  const Value& arg(std::size_t i) const { return i < args.size() ? args[i] : Value::absent(); }
  std::size_t size() const { return args.size(); }
  bool isSetIntensity() const { return kind == event_kind::SetIntensity; }
  bool isNodeUpdate() const { return kind == event_kind::NodeUpdate; }
  // Argument 0 when it is text, else empty (which matches no key).
  std::string_view key() const;
  bool keyIs(std::string_view k) const { return !k.empty() && key() == k; }
  // The number at a position, or nothing when absent or not a number.
  std::optional<double> number(std::size_t i) const { return arg(i).asNumber(); }
  // As number(), but NaN and infinities count as nothing too.
  std::optional<double> finite(std::size_t i) const { return arg(i).asFinite(); }
  // As number(), but only NaN counts as nothing: for a value clamped before use, where an
  // infinity stands for the bound it passes.
  std::optional<double> clampable(std::size_t i) const;
};

// Set-intensity layout: key at 0, value at 1.
Event setIntensity(std::string_view key, Value value);
// Node-update layout: key at 0, nothing read at 1, value at 2.
Event nodeUpdate(std::string_view key, double value);

inline constexpr std::string_view kResetKey = "reset_params";
// Exactly two arguments, "reset_params" and the number 1. The kind is not tested here:
// controllers differ in which kinds they accept it from.
bool isResetCommand(const Event& e);

// The slider value of a set-intensity event with key `key`: argument 1 when it is a finite
// number, else nothing (so that a bad value changes nothing).
std::optional<double> setIntensityValue(const Event& e, std::string_view key);

}  // namespace fxkit
