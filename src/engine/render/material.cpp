/*
 * Holds a material's slot lookup, its pass targets and the trace side of its writes. The inline
 * writes in the header store a value, then call report, or call dropped when it is not finite.
 * Both lead to paramValueToValue, which turns a stored value into the trace's form.
 */
#include "engine/render/material.h"

namespace fxkit {

const char* paramTypeName(ParamType t) {
  // Indexed by the enumerator's number, so the order must follow ParamType.
  static constexpr const char* names[] = {"float",  "int",    "vec2",   "vec3",    "vec4",
                                          "vec2[]", "vec3[]", "vec4[]", "texture", "macro"};
  return names[static_cast<int>(t)];
}

// An id is the slot's index, and the macro flag is part of the key: a parameter and a macro of one
// name get two slots. Adding a slot may move the others, so a pointer from find() does not outlast
// it.
ParamId Material::slot(std::string_view name, bool macro) {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].isMacro == macro && slots_[i].name == name) return static_cast<ParamId>(i);
  slots_.push_back({std::string(name), macro});
  return static_cast<ParamId>(slots_.size() - 1);
}

const ParamSlot* Material::find(std::string_view name, bool macro) const {
  for (const auto& s : slots_)
    if (s.isMacro == macro && s.name == name) return &s;
  return nullptr;
}

TexturePtr Material::getTexture(std::string_view n) const {
  const ParamSlot* s = find(n);
  // A slot never written holds the last alternative, whose type is not Texture, so std::get cannot
  // throw here.
  if (!s || s->type() != ParamType::Texture) return nullptr;
  return std::get<TexturePtr>(s->value);
}

std::optional<int> Material::getMacro(std::string_view n) const {
  const ParamSlot* s = find(n, true);
  // type() says Macro even before the first write; asking for the int itself tells an unwritten
  // macro apart.
  const int* v = s ? std::get_if<int>(&s->value) : nullptr;
  if (!v) return std::nullopt;
  return *v;
}

void Material::setPassTarget(int pass, TexturePtr rt) {
  if (pass < 0) return;
  // Passes skipped over get empty targets: setting pass 2 of a one-pass material makes three
  // passes, with pass 1 empty.
  if (pass >= passCount()) passTargets_.resize(pass + 1);
  passTargets_[pass] = std::move(rt);
  if (!hub_ || !hub_->wants(TraceOp::Target)) return;
  TraceRecord r{"target", {}};
  r.add("entity", entity_).add("material", name_).add("pass", pass);
  r.add("texture", passTargets_[pass] ? Value(passTargets_[pass]->name()) : Value());
  hub_->emit(r);
}

TexturePtr Material::passTarget(int pass) const {
  return passTargetRef(pass);
}

const TexturePtr& Material::passTargetRef(int pass) const {
  // A static empty pointer gives an out-of-range pass something to refer to after the return.
  static const TexturePtr kNone;
  return pass >= 0 && pass < passCount() ? passTargets_[pass] : kNone;
}

namespace {
template <class V>
Value listOf(const std::vector<V>& vs) {
  ValueList out;
  out.reserve(vs.size());
  for (const auto& v : vs) out.push_back(paramValueToValue(v));
  return out;
}
}  // namespace

Value paramValueToValue(const ParamValue& v) {
  struct Visitor {
    Value operator()(double d) const { return d; }
    Value operator()(int i) const { return i; }
    Value operator()(const Vec2& a) const { return ValueList{a.x, a.y}; }
    Value operator()(const Vec3& a) const { return ValueList{a.x, a.y, a.z}; }
    Value operator()(const Vec4& a) const { return ValueList{a.x, a.y, a.z, a.w}; }
    Value operator()(const std::vector<Vec2>& a) const { return listOf(a); }
    Value operator()(const std::vector<Vec3>& a) const { return listOf(a); }
    Value operator()(const std::vector<Vec4>& a) const { return listOf(a); }
    Value operator()(const TexturePtr& t) const { return t ? Value(t->name()) : Value(); }
    Value operator()(std::monostate) const { return {}; }
  };
  return std::visit(Visitor{}, v);
}

namespace {
std::string valueText(const Value& v) {
  if (auto d = v.asNumber()) return numberForMessage(*d);
  const ValueList* l = v.asList();
  if (!l) return "a value";
  std::string s = "[";
  // The opening bracket alone has size 1, so only later elements get a comma before them.
  for (const auto& e : *l) s += (s.size() > 1 ? ", " : "") + valueText(e);
  return s + "]";
}
}  // namespace

// The slot keeps its earlier value and writeCount does not move; without a hub the drop is silent.
void Material::dropped(ParamId id, const ParamValue& v) {
  if (hub_)
    hub_->droppedNonFinite("material \"" + name_ + "\"", slots_[id].name,
                           valueText(paramValueToValue(v)));
}

// Callers check hub_ first, since it is used here without a test.
void Material::report(const ParamSlot& s) {
  hub_->emitMaterial({entity_, name_, s});
}

// Here rather than beside the hub: making the record takes the slot's value as a Value.
void TraceSink::material(const MaterialWrite& w) {
  TraceRecord r{"material", {}};
  r.add("entity", std::string(w.entity)).add("material", std::string(w.material));
  r.add("param", w.slot.name).add("type", paramTypeName(w.slot.type()));
  r.add("value", paramValueToValue(w.slot.value));
  record(r);
}

}  // namespace fxkit
