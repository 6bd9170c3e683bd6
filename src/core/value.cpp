#include "core/value.h"

#include <cmath>

namespace fxkit {

const Value& Value::absent() {
  static const Value none;
  return none;
}

std::optional<double> Value::asFinite() const {
  auto d = asNumber();
  if (d && std::isfinite(*d)) return d;
  return std::nullopt;
}

const Value& Value::operator[](std::size_t i) const {
  if (auto l = asList(); l && i < l->size()) return (*l)[i];
  return absent();
}

const Value& Value::operator[](std::string_view key) const {
  if (auto m = asMap()) {
    if (auto it = m->find(key); it != m->end()) return it->second;
  }
  return absent();
}

std::size_t Value::size() const {
  if (auto l = asList()) return l->size();
  if (auto m = asMap()) return m->size();
  return 0;
}

const char* kindName(Value::Kind k) {
  static constexpr const char* names[] = {"absent", "bool",  "number", "text",  "list",  "map",
                                          "vec2",   "vec3",  "vec4",   "color", "image", "texture"};
  return names[static_cast<int>(k)];
}

}  // namespace fxkit
