/*
 * Translates hooks to and from script names, and reads and writes controller fields by name. The
 * name table must stay in the bit order of Hook. No field index is kept: each access runs
 * bindFields afresh with a small binder.
 */
#include "foundation/controller.h"

#include <iterator>

namespace fxkit {

namespace {
// In bit order: entry k names the hook of bit k.
constexpr std::string_view kHookNames[kHookCount] = {
    "onStart",         "onUpdate",      "onEvent",     "seekToTime",
    "onDestroy",       "onComponentAdded", "beforeEditorSave", "constructor",
    "onSetProperty",   "seek",          "setDuration", "clear"};
}  // namespace

std::string_view hookName(Hook h) {
  const auto bits = static_cast<std::uint32_t>(h);
  // Only a lone bit matches; a value with none or several gives an empty name.
  for (std::size_t k = 0; k < kHookCount; ++k)
    if (bits == 1u << k) return kHookNames[k];
  return {};
}

std::optional<Hook> hookNamed(std::string_view name) {
  // "seek" is entry 9, so it gives 1u << 9, Hook::Seek.
  for (std::size_t k = 0; k < kHookCount; ++k)
    if (kHookNames[k] == name) return static_cast<Hook>(1u << k);
  return std::nullopt;
}

const std::vector<std::string>& hookNames() {
  static const std::vector<std::string> names(std::begin(kHookNames), std::end(kHookNames));
  return names;
}

namespace {
class Finder : public FieldBinder {
 public:
  explicit Finder(std::string_view name) : name_(name) {}
  void bind(std::string_view name, FieldRef ref) override {
    // The first binding of a repeated name wins, though fieldNames lists both.
    if (!found && name == name_) found = ref;
  }
  std::optional<FieldRef> found;

 private:
  std::string_view name_;
};
}  // namespace

bool Controller::hasField(std::string_view name) {
  Finder f(name);
  bindFields(f);
  return f.found.has_value();
}

Value Controller::getField(std::string_view name) {
  Finder f(name);
  bindFields(f);
  return f.found ? readField(*f.found) : Value();
}

bool Controller::setField(std::string_view name, const Value& v) {
  Finder f(name);
  bindFields(f);
  // False means either an unknown name or a failed writeField.
  return f.found && writeField(*f.found, v);
}

std::vector<std::string> Controller::fieldNames() {
  struct Names : FieldBinder {
    std::vector<std::string> names;
    void bind(std::string_view name, FieldRef) override { names.emplace_back(name); }
  } n;
  bindFields(n);
  // Returning a member of a local would copy the vector without std::move.
  return std::move(n.names);
}

}  // namespace fxkit
