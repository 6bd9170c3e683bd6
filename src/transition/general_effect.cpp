/*
 * Turns the JSON of a transition's passes into a GEDescription, checking it on the way.
 * readGeneralEffect walks the passes in order, pass reads one of them, and uniforms and uniform
 * read its records, with kTypeCodes deciding which fields a record needs. Every check fails by
 * throwing a LoadError. Only uniforms catches one, and only around a single record, so the place
 * of the throw decides whether a record or the whole description is lost.
 */
#include "transition/general_effect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace fxkit {

namespace {

// The type codes and how many "data" elements each reads; 200 to 299 are one range.
struct TypeCode {
  int code;
  GEKind kind;
  std::size_t numbers;  // numeric "data" elements read
};
// InputByIndex and PassOutput count 0 numbers because they read an index field of their own
// instead of "data".
constexpr std::array kTypeCodes{
    TypeCode{1, GEKind::TextureFile, 0}, TypeCode{2, GEKind::Int, 1},
    TypeCode{3, GEKind::Float, 1},       TypeCode{4, GEKind::Vec2, 2},
    TypeCode{5, GEKind::Vec3, 3},        TypeCode{100, GEKind::Input, 0},
    TypeCode{103, GEKind::InputByIndex, 0}, TypeCode{1000, GEKind::PassOutput, 0},
    TypeCode{3007, GEKind::Progress, 0},
};
constexpr int kBuiltinIntFirst = 200, kBuiltinIntLast = 299;

// Built-in values that a type 2 or 3 uniform takes by its name instead of its "data".
bool builtinByName(const std::string& name) { return name == "frame"; }

// The range entry carries the code asked for, so 201 stays distinguishable from 200; a code such
// as 6 gives nullopt.
std::optional<TypeCode> typeCode(int code) {
  if (code >= kBuiltinIntFirst && code <= kBuiltinIntLast) return TypeCode{code, GEKind::BuiltinInt, 0};
  for (const TypeCode& t : kTypeCodes)
    if (t.code == code) return t;
  return std::nullopt;
}

// A collection of records: a list, or an object whose values are the records.
std::vector<JsonAt> records(const JsonAt& at) {
  std::vector<JsonAt> out;
  if (at.json().is_array()) {
    for (std::size_t i = 0, n = at.arraySize(); i < n; ++i) out.push_back(at.at(i));
  } else if (at.json().is_object()) {
    for (const auto& [k, v] : at.object()) out.push_back(at[k.c_str()]);
  } else {
    at.fail("a list of uniform records");
  }
  // Thrown outside the try block in uniforms, so a list that is too long stops the whole
  // description.
  if (out.size() > kMaxGEUniforms)
    at.fail("at most " + std::to_string(kMaxGEUniforms) + " uniform records");
  return out;
}

GEUniform uniform(const JsonAt& at) {
  at.object();
  GEUniform u;
  u.place = loadPlace(at.file(), at.path());
  u.name = at["name"].text();
  const JsonAt typeAt = at["type"];
  u.type = typeAt.integer();
  const std::optional<TypeCode> t = typeCode(u.type);
  if (!t)
    typeAt.fail("a uniform type code: 1 to 5, 100, 103, 200 to 299, 1000 or 3007, not " +
                std::to_string(u.type));
  u.kind = t->kind;
  auto data = [&] {
    const JsonAt d = at["data"];
    // Called for its check alone: it fails when "data" is not a list.
    d.arraySize();
    return d;
  };
  if (u.kind == GEKind::TextureFile) {
    u.file = data().at(0).text();
  } else if (t->numbers > 0 && !((u.kind == GEKind::Int || u.kind == GEKind::Float) && builtinByName(u.name))) {
    // Type 4 with [0.5, 1, 7] keeps 0.5 and 1, while [0.5] fails. An Int or Float named "frame"
    // does not come here and leaves numbers empty, which applyStartRule has to allow for.
    const JsonAt d = data();
    if (d.arraySize() < t->numbers)
      d.fail(std::to_string(t->numbers) + " number" + (t->numbers > 1 ? "s" : "") + " for type " +
             std::to_string(u.type) + ", not " + std::to_string(d.arraySize()));
    // Only the first ones are read; more are fine.
    for (std::size_t i = 0; i < t->numbers; ++i) {
      const JsonAt n = d.at(i);
      u.numbers.push_back(u.kind == GEKind::Int ? n.integer() : n.number());
    }
  }
  if (u.kind == GEKind::PassOutput) {
    const JsonAt i = at["inputEffectIndex"];
    u.index = i.integer();
    // Only the lower bound can be tested, since a record does not see its pass's "inputEffect";
    // LinearTransition::sourceTarget tests the upper one.
    if (u.index < 0) i.fail("an index from 0 into the pass's \"inputEffect\"");
  }
  if (u.kind == GEKind::InputByIndex) {
    const JsonAt i = at["inputTextureIndex"];
    u.index = i.integer();
    // LinearTransition::frame uses this index on its two inputs without a further test.
    if (u.index != 0 && u.index != 1) i.fail("0 or 1, the number of a transition input");
  }
  return u;
}

std::vector<GEUniform> uniforms(const JsonAt& pass, const char* key, std::vector<std::string>& skipped) {
  std::vector<GEUniform> out;
  const std::optional<JsonAt> at = pass.opt(key);
  if (!at || at->json().is_null()) return out;
  for (const JsonAt& r : records(*at)) {
    try {
      out.push_back(uniform(r));
    } catch (const LoadError& e) {
      skipped.push_back(std::string(e.what()) + "; the uniform is skipped");
    }
  }
  return out;
}

double fraction(const JsonAt& at) {
  const double d = at.number();
  // Written as a negated range so that NaN fails too; 0 fails and 1 passes.
  if (!(d > 0 && d <= 1)) at.fail("a fraction of the output above 0 and at most 1");
  return d;
}

GEPass pass(const JsonAt& at, std::vector<std::string>& skipped) {
  at.object();
  GEPass p;
  p.place = loadPlace(at.file(), at.path());
  p.name = at["name"].text();
  p.vertexShader = at["vertexShader"].text();
  p.fragmentShader = at["fragmentShader"].text();
  if (auto in = at.opt("inputEffect"); in && !in->json().is_null())
    for (std::size_t i = 0, n = in->arraySize(); i < n; ++i) p.inputEffect.push_back(in->at(i).text());
  if (auto vp = at.opt("viewport"); vp && !vp->json().is_null()) {
    if (vp->arraySize() != 4) vp->fail("four numbers: x, y, width, height");
    // x and y must be numbers, but their values are not kept: [0.25, 0, 0.5, 1] gives width 0.5
    // and height 1.
    for (std::size_t i = 0; i < 2; ++i) vp->at(i).number();
    p.viewportWidth = fraction(vp->at(2));
    p.viewportHeight = fraction(vp->at(3));
  }
  p.vUniforms = uniforms(at, "vUniforms", skipped);
  p.fUniforms = uniforms(at, "fUniforms", skipped);
  return p;
}

}  // namespace

GEDescription readGeneralEffect(const JsonAt& top, std::vector<std::string>& skipped) {
  top.object();
  const JsonAt effect = top["effect"];
  const std::size_t n = effect.arraySize();
  if (n > kMaxGEPasses) effect.fail("at most " + std::to_string(kMaxGEPasses) + " passes");
  GEDescription d;
  for (std::size_t i = 0; i < n; ++i) {
    const JsonAt at = effect.at(i);
    GEPass p = pass(at, skipped);
    // Names have to be unique because "inputEffect" refers to passes by name.
    if (std::any_of(d.effect.begin(), d.effect.end(), [&](const GEPass& q) { return q.name == p.name; }))
      at["name"].fail("a pass name used by no earlier pass (\"" + p.name + "\" is taken)");
    d.effect.push_back(std::move(p));
  }
  return d;
}

}  // namespace fxkit
