#pragma once
// Materials: named shader parameters and macros. Every write goes through write() or its batch
// form writeAll(), the places that count it and report it to the trace. Controllers that write every frame look a
// parameter up once (param()) and write by id, so a frame neither hashes nor allocates.
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/linalg.h"
#include "engine/render/texture.h"
#include "engine/trace.h"

namespace fxkit {

class Program;

enum class ParamType { Float, Int, Vec2, Vec3, Vec4, Vec2List, Vec3List, Vec4List, Texture, Macro };
const char* paramTypeName(ParamType t);  // the trace's names: float, int, vec2, ..., vec4[], macro

// The last alternative, nothing, is a parameter never written.
using ParamValue = std::variant<double, int, Vec2, Vec3, Vec4, std::vector<Vec2>, std::vector<Vec3>,
                                std::vector<Vec4>, TexturePtr, std::monostate>;

// The value's kind tells whether it was written and, once it was, its type (ParamType follows
// the alternatives' order; an int of a macro slot is a macro): a write stores its value alone.
struct ParamSlot {
  std::string name;
  bool isMacro = false;
  ParamValue value = std::monostate{};

  bool written() const { return !std::holds_alternative<std::monostate>(value); }
  ParamType type() const {
    return isMacro ? ParamType::Macro : static_cast<ParamType>(value.index());
  }
};
static_assert(std::variant_size_v<ParamValue> == static_cast<std::size_t>(ParamType::Macro) + 1);
static_assert(std::is_same_v<std::variant_alternative_t<5, ParamValue>, std::vector<Vec2>>);

using ParamId = std::uint32_t;

// Whether a value may reach a material: NaN and infinities may not.
inline bool finiteParam(double d) {
  return std::isfinite(d);
}
inline bool finiteParam(int) {
  return true;
}
inline bool finiteParam(const Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool finiteParam(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finiteParam(const Vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
inline bool finiteParam(const TexturePtr&) {
  return true;
}
template <class V>
bool finiteParam(const std::vector<V>& vs) {
  for (const V& v : vs)
    if (!finiteParam(v)) return false;
  return true;
}

class Material {
 public:
  Material(std::string name, std::string shader, TraceHub* hub = nullptr)
      : name_(std::move(name)), shader_(std::move(shader)), hub_(hub) {}

  const std::string& name() const { return name_; }
  const std::string& shader() const { return shader_; }
  // The render context's program for the shader (null without a shader name).
  const Program* program() const { return program_; }
  void setProgram(const Program* p) { program_ = p; }
  // The entity whose renderer holds this material; named in trace lines.
  const std::string& entityName() const { return entity_; }
  void setEntityName(std::string e) { entity_ = std::move(e); }

  // Id of the named parameter (created on first use); stable for the material's life.
  ParamId param(std::string_view name) { return slot(name, false); }
  ParamId macroId(std::string_view name) { return slot(name, true); }

  void setFloat(ParamId id, double v) { write(id, v); }
  void setInt(ParamId id, int v) { write(id, v); }
  void setVec2(ParamId id, Vec2 v) { write(id, v); }
  void setVec3(ParamId id, Vec3 v) { write(id, v); }
  void setVec4(ParamId id, Vec4 v) { write(id, v); }
  void setVec2List(ParamId id, std::vector<Vec2> v) { write(id, std::move(v)); }
  void setVec3List(ParamId id, std::vector<Vec3> v) { write(id, std::move(v)); }
  void setVec4List(ParamId id, std::vector<Vec4> v) { write(id, std::move(v)); }
  void setTexture(ParamId id, TexturePtr t) { write(id, std::move(t)); }

  void setFloat(std::string_view n, double v) { setFloat(param(n), v); }
  void setInt(std::string_view n, int v) { setInt(param(n), v); }
  void setVec2(std::string_view n, Vec2 v) { setVec2(param(n), v); }
  void setVec3(std::string_view n, Vec3 v) { setVec3(param(n), v); }
  void setVec4(std::string_view n, Vec4 v) { setVec4(param(n), v); }
  void setVec2List(std::string_view n, std::vector<Vec2> v) { setVec2List(param(n), std::move(v)); }
  void setVec3List(std::string_view n, std::vector<Vec3> v) { setVec3List(param(n), std::move(v)); }
  void setVec4List(std::string_view n, std::vector<Vec4> v) { setVec4List(param(n), std::move(v)); }
  void setTexture(std::string_view n, TexturePtr t) { setTexture(param(n), std::move(t)); }
  void setMacro(std::string_view n, int v) { write(macroId(n), v); }

  // Many parameters of one kind in one call, in order: the same writes and trace lines as one
  // call each (traced after the batch), for controllers that write dozens every frame.
  void setFloats(std::span<const ParamId> ids, const double* values) { writeAll(ids, values); }
  void setInts(std::span<const ParamId> ids, const int* values) { writeAll(ids, values); }
  void setVec3s(std::span<const ParamId> ids, const Vec3* values) { writeAll(ids, values); }

  // Reading back (tests, backends). Absent when never written or of another type.
  const ParamSlot* find(std::string_view name, bool macro = false) const;
  std::optional<double> getFloat(std::string_view n) const { return get<double>(n, ParamType::Float); }
  std::optional<int> getInt(std::string_view n) const { return get<int>(n, ParamType::Int); }
  std::optional<Vec2> getVec2(std::string_view n) const { return get<Vec2>(n, ParamType::Vec2); }
  std::optional<Vec3> getVec3(std::string_view n) const { return get<Vec3>(n, ParamType::Vec3); }
  std::optional<Vec4> getVec4(std::string_view n) const { return get<Vec4>(n, ParamType::Vec4); }
  TexturePtr getTexture(std::string_view n) const;
  std::optional<int> getMacro(std::string_view n) const;
  const std::vector<ParamSlot>& slots() const { return slots_; }

  // Takes the parameters, macros and passes of `from` as they stand, untraced: a copy starts
  // where its original is (a prefab's instance).
  void copyStateOf(const Material& from) {
    slots_ = from.slots_;
    passTargets_ = from.passTargets_;
  }

  // Writes so far, of any parameter; tests use it to see that nothing was sent.
  std::uint64_t writeCount() const { return writes_; }

  // Passes and their render targets (empty target: the camera's, the screen). Setting one is
  // reported as {"op": "target"}.
  int passCount() const { return static_cast<int>(passTargets_.size()); }
  void setPassCount(int n) { passTargets_.resize(n > 0 ? n : 1); }
  void setPassTarget(int pass, TexturePtr rt);
  TexturePtr passTarget(int pass) const;
  // The same without a copy (null when out of range), for drawing every frame.
  const TexturePtr& passTargetRef(int pass) const;

 private:
  ParamId slot(std::string_view name, bool macro);
  // The common write, a finite value over one of its own kind, is inline and ends in calls
  // only: the hooks that write one value each then need no stack frame of their own.
  template <class T>
  void write(ParamId id, T&& v) {
    using V = std::remove_cvref_t<T>;
    ParamSlot& s = slots_[id];
    V* same = std::get_if<V>(&s.value);
    if (!same || !finiteParam(v)) [[unlikely]]
      return writeOther<V>(id, std::forward<T>(v));
    *same = std::forward<T>(v);
    ++writes_;
    if (hub_ && hub_->wants(TraceOp::Material)) [[unlikely]]
      return report(s);
  }
  // Any other write: a change of kind, or a value that drops. By value, so that a number
  // reaches it in a register.
  template <class V>
  [[gnu::noinline]] void writeOther(ParamId id, V v) {
    if (!finiteParam(v)) return dropped(id, ParamValue(std::move(v)));
    ParamSlot& s = slots_[id];
    s.value = std::move(v);
    ++writes_;
    if (hub_ && hub_->wants(TraceOp::Material)) report(s);
  }
  // One pass while every value is finite and its slot holds one of its kind; from the first
  // that does not, one write each.
  template <class T>
  void writeAll(std::span<const ParamId> ids, const T* values) {
    ParamSlot* slots = slots_.data();
    std::size_t done = 0;
    for (; done < ids.size(); ++done) {
      ParamSlot& s = slots[ids[done]];
      T* same = std::get_if<T>(&s.value);
      if (!same || !finiteParam(values[done])) [[unlikely]]
        break;
      *same = values[done];
    }
    writes_ += done;
    if (hub_ && hub_->wants(TraceOp::Material))
      for (std::size_t i = 0; i < done; ++i) report(slots[ids[i]]);
    if (done < ids.size()) [[unlikely]]
      writeEach(ids.subspan(done), values + done);
  }
  template <class T>
  std::optional<T> get(std::string_view n, ParamType t) const {
    const ParamSlot* s = find(n);
    if (!s || !s->written() || s->type() != t) return std::nullopt;
    return std::get<T>(s->value);
  }
  // The rest of a batch from a value that drops or changes its slot's kind: one write each,
  // so that only it drops. Rare, so kept out of line: inlined, it would crowd the batch write
  // it stands beside.
  template <class T>
  [[gnu::noinline, gnu::cold]] void writeEach(std::span<const ParamId> ids, const T* values) {
    for (std::size_t i = 0; i < ids.size(); ++i) write(ids[i], values[i]);
  }
  void dropped(ParamId id, const ParamValue& v);
  void report(const ParamSlot& s);

  std::string name_;
  std::string shader_;
  const Program* program_ = nullptr;
  std::string entity_;
  TraceHub* hub_ = nullptr;
  std::vector<ParamSlot> slots_;
  std::vector<TexturePtr> passTargets_ = std::vector<TexturePtr>(1);
  std::uint64_t writes_ = 0;
};

// A parameter's value as the trace prints it: a number, a list, a list of lists, a name.
Value paramValueToValue(const ParamValue& v);

}  // namespace fxkit
