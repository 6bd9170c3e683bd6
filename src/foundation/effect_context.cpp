/*
 * Resolves the module paths and class names of a package and checks the property values stored for
 * a class. resolveClass looks up the module first, then the class in it, and fails on whichever
 * JSON place is wrong. storedProperties tries values on a probe instance, so a mismatch shows up
 * before a real one is built.
 */
#include "foundation/effect_context.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/suggest.h"

namespace fxkit {

namespace {
// Script extensions a module path may be written with.
constexpr std::array kScriptExtensions{".lua", ".js"};
}  // namespace

std::string modulePathKey(std::string p) {
  // At most one extension is dropped, and a path that is only an extension stays whole: "fx/a.lua"
  // gives "fx/a", while ".lua" stays ".lua".
  for (std::string_view ext : kScriptExtensions)
    if (p.size() > ext.size() && p.ends_with(ext)) return p.substr(0, p.size() - ext.size());
  return p;
}

ResolvedClass EffectContext::resolveClass(const JsonAt& moduleAt, const JsonAt& classAt) const {
  const ModuleDef& def = moduleNamed(moduleAt);
  std::string module = modulePathKey(moduleAt.text());
  const ClassEntry* cls = def.findClass(classAt.text());
  if (!cls) {
    std::vector<std::string> names;
    for (const auto& c : def.classes) names.push_back(c.name);
    classAt.fail("a class that module \"" + module + "\" exports" +
                 didYouMean(classAt.text(), names));
  }
  return {std::move(module), cls};
}

ValueMap storedProperties(const JsonAt& props, const ClassEntry& cls, ImageReads& images,
                          std::vector<std::string>& warnings) {
  auto probe = cls.make();
  // A name the class declares, or that names a field (which takes the value), is used.
  std::vector<std::string> known =
      cls.info ? declaredProperties(*cls.info) : std::vector<std::string>{};
  // A name can be both declared and a field; it is listed once.
  for (std::string& f : probe->fieldNames())
    if (std::find(known.begin(), known.end(), f) == known.end()) known.push_back(std::move(f));
  ValueMap out;
  for (const auto& [name, v] : props.object()) {
    JsonAt at = props[name.c_str()];
    Value value = jsonToValue(at, &images);
    // A stored NaN or infinity would poison every formula that reads the field.
    if (!value.allFinite()) at.fail("finite numbers (a stored property cannot be NaN or infinite)");
    // Without a field of that name there is no type to check, so the value goes on to the warning
    // test and is still stored.
    if (probe->hasField(name) && !probe->setField(name, value))
      at.fail("a value of the type of field \"" + name + "\" (now " + kindName(value.kind()) + ")");
    if (std::find(known.begin(), known.end(), name) == known.end())
      warnings.push_back(at.note("class \"" + cls.name + "\" has no property or field \"" + name +
                                 "\"" + didYouMean(name, known) + " (accepted)"));
    out.insert_or_assign(name, std::move(value));
  }
  return out;
}

}  // namespace fxkit
