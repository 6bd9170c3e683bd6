#pragma once
// A controller's fields written once: each row names a field, points at its member and, for a
// field the authoring tool shows, gives its Form B declaration. The class binds its field table
// and declares its editor fields from the same rows, in row order.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/value.h"
#include "foundation/fields.h"
#include "foundation/properties.h"

namespace fxkit {

template <class T>
using FieldMember = std::variant<double T::*, int T::*, bool T::*, std::string T::*, Vec2 T::*,
                                 Vec3 T::*, Vec4 T::*, Color T::*, Value T::*>;

template <class T>
struct FieldRow {
  std::string_view name;
  FieldMember<T> member;
  // The Form B declaration without its name (the row's): none for a field the tool does not show.
  std::optional<FormBField> editor = std::nullopt;
};

// Binds every row's member of `self` under the row's name.
template <class T>
void bindFieldRows(FieldBinder& b, T& self, std::span<const FieldRow<T>> rows) {
  for (const FieldRow<T>& r : rows) std::visit([&](auto m) { b(r.name, self.*m); }, r.member);
}

// The Form B fields of the rows that declare one, each under its row's name.
template <class T>
std::vector<FormBField> editorFieldsOf(std::span<const FieldRow<T>> rows) {
  std::vector<FormBField> out;
  for (const FieldRow<T>& r : rows)
    if (r.editor) {
      out.push_back(*r.editor);
      out.back().name = std::string(r.name);
    }
  return out;
}

}  // namespace fxkit
