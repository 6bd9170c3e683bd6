/*
 * Reads and describes a tagged value: finiteness checks, indexing and names for messages. A failed
 * lookup returns a reference to one shared absent value instead of failing, so lookups chain
 * without null tests: v["a"][0] is absent when "a" is missing. The descriptions build on the kind
 * and the finiteness check.
 */
#include "core/value.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

// Recurses through nested lists and maps, so one NaN deep inside makes the whole value false.
// Kinds without numbers, and empty containers, give true.
bool Value::allFinite() const {
  auto finite = [](std::initializer_list<double> ds) {
    return std::all_of(ds.begin(), ds.end(), [](double d) { return std::isfinite(d); });
  };
  if (auto d = asNumber()) return std::isfinite(*d);
  if (auto v = asVec2()) return finite({v->x, v->y});
  if (auto v = asVec3()) return finite({v->x, v->y, v->z});
  if (auto v = asVec4()) return finite({v->x, v->y, v->z, v->w});
  if (auto c = asColor()) return finite({c->r, c->g, c->b, c->a});
  if (const ValueList* l = asList())
    return std::all_of(l->begin(), l->end(), [](const Value& e) { return e.allFinite(); });
  if (const ValueMap* m = asMap())
    return std::all_of(m->begin(), m->end(), [](const auto& kv) { return kv.second.allFinite(); });
  return true;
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

// Indexed by the enum's value, so the names must keep Kind's order, which itself must follow the
// variant's alternatives: Vec2 is 6 and gives "vec2".
const char* kindName(Value::Kind k) {
  static constexpr const char* names[] = {"absent", "bool",  "number", "text",  "list",  "map",
                                          "vec2",   "vec3",  "vec4",   "color", "image", "texture",
                                          "entity"};
  return names[static_cast<int>(k)];
}

// A list with an infinity inside reads "a list that is not finite".
std::string valueDescription(const Value& v) {
  const std::string kind = v.kind() == Value::Kind::Absent ? "nothing" : std::string("a ") + kindName(v.kind());
  return v.allFinite() ? kind : kind + " that is not finite";
}

}  // namespace fxkit
