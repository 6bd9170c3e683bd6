#pragma once
// A controller's field table: its fields by name, so that the host can assign stored
// property values, and other controllers can read fields (curTime) and set back-links.
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "core/value.h"

namespace fxkit {

using FieldRef = std::variant<double*, int*, bool*, std::string*, Vec2*, Vec3*, Vec4*, Color*, Value*>;

class FieldBinder {
 public:
  virtual ~FieldBinder() = default;
  virtual void bind(std::string_view name, FieldRef ref) = 0;
  template <class T>
  void operator()(std::string_view name, T& field) {
    bind(name, FieldRef(&field));
  }
};

// Reads a field as a Value (absent when the ref is empty).
Value readField(const FieldRef& ref);
// Assigns a Value to a field when its type fits (a number to a number field, a list of N
// numbers to an N-vector); returns false and leaves the field unchanged otherwise.
bool writeField(const FieldRef& ref, const Value& v);

}  // namespace fxkit
