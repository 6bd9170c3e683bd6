/*
 * Reads and writes fields through the typed pointers of a FieldRef. Both functions visit the
 * variant with one overload per pointer type, so a type added to FieldRef needs an overload in
 * each visitor. Writing converts first and assigns only on success, which is what leaves the field
 * as it was after a refusal.
 */
#include "foundation/fields.h"

#include <cmath>
#include <limits>

namespace fxkit {

Value readField(const FieldRef& ref) {
  struct Visitor {
    Value operator()(double* p) const { return *p; }
    Value operator()(int* p) const { return *p; }
    Value operator()(bool* p) const { return *p; }
    Value operator()(std::string* p) const { return *p; }
    Value operator()(Vec2* p) const { return *p; }
    Value operator()(Vec3* p) const { return *p; }
    Value operator()(Vec4* p) const { return *p; }
    Value operator()(Color* p) const { return *p; }
    Value operator()(Value* p) const { return *p; }
  };
  return std::visit(Visitor{}, ref);
}

namespace {
// Numbers of a list of exactly n numbers, or false.
template <std::size_t N>
bool numbers(const Value& v, double (&out)[N]) {
  const ValueList* l = v.asList();
  if (!l || l->size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    auto d = (*l)[i].asNumber();
    if (!d) return false;
    // Earlier items are already written when a later one fails, so callers pass a local array and
    // copy it to the field only on true.
    out[i] = *d;
  }
  return true;
}
}  // namespace

bool writeField(const FieldRef& ref, const Value& v) {
  struct Visitor {
    const Value& v;
    bool operator()(double* p) const {
      auto d = v.asNumber();
      if (d) *p = *d;
      return d.has_value();
    }
    bool operator()(int* p) const {
      auto d = v.asFinite();
      // Converting a double outside the range of int is undefined, so the size is tested before
      // the cast. The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
      if (!d || std::abs(*d) > std::numeric_limits<int>::max()) return false;
      *p = static_cast<int>(*d);
      return true;
    }
    bool operator()(bool* p) const {
      auto b = v.asBool();
      if (b) *p = *b;
      return b.has_value();
    }
    bool operator()(std::string* p) const {
      auto s = v.asText();
      if (s) *p = *s;
      return s != nullptr;
    }
    bool operator()(Vec2* p) const {
      // The comma expression assigns and then yields true. A value that is not a Vec2 still fits
      // as a list of exactly two numbers.
      if (auto a = v.asVec2()) return *p = *a, true;
      double n[2];
      return numbers(v, n) ? (*p = {n[0], n[1]}, true) : false;
    }
    bool operator()(Vec3* p) const {
      if (auto a = v.asVec3()) return *p = *a, true;
      double n[3];
      return numbers(v, n) ? (*p = {n[0], n[1], n[2]}, true) : false;
    }
    bool operator()(Vec4* p) const {
      if (auto a = v.asVec4()) return *p = *a, true;
      double n[4];
      return numbers(v, n) ? (*p = {n[0], n[1], n[2], n[3]}, true) : false;
    }
    bool operator()(Color* p) const {
      if (auto a = v.asColor()) return *p = *a, true;
      double n[4];
      return numbers(v, n) ? (*p = {n[0], n[1], n[2], n[3]}, true) : false;
    }
    bool operator()(Value* p) const {
      *p = v;
      return true;
    }
  };
  return std::visit(Visitor{v}, ref);
}

}  // namespace fxkit
