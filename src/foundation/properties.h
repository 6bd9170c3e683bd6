#pragma once
// What a controller class tells the authoring tool: property declarations (two forms) and
// its type-registration record. All of it is static data of the class.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.h"

namespace fxkit {

class Entity;

// The engine's script-component type: the base of every Form B class and the super type of
// every registration record.
inline constexpr const char* kScriptComponentType = "ScriptComponent";

// Form A: `float name = default` with a slider widget.
struct FormAProperty {
  std::string name;
  double defaultValue = 0.0;
  double min = 0.0;
  double max = 1.0;
  std::string type = "float";
  std::string widget = "slider";
};

// Form B: one annotated field.
struct FormBField {
  std::string name = {};
  std::string type = {};  // number, int, double, Double, boolean, string, Texture, Transform, ...
  bool textureSlot = false;                             // Type="Texture"
  std::optional<std::pair<double, double>> range = {};  // Range={a, b}
  bool slider = false;                                  // Slider
  std::optional<int> drag = {};                         // Drag=1
  std::optional<std::string> display = {};             // Display="label"
  std::vector<std::string> options = {};                // Option={"a", "b"}
};

// Form B: a method with Button="ReRender".
struct FormBButton {
  std::string method;
  std::string button = "ReRender";
};

struct FormBClass {
  std::string base = kScriptComponentType;
  std::vector<FormBField> fields;
  std::vector<FormBButton> buttons;
};

struct TypeRecord {
  std::string typeName;
  std::string superName = kScriptComponentType;
  std::string scriptName;
  std::string scriptPath;
  friend bool operator==(const TypeRecord&, const TypeRecord&) = default;
};

struct ClassInfo {
  std::string name;
  std::vector<FormAProperty> formA = {};
  std::optional<FormBClass> formB = {};
  // The event keys the controller handles, from its key table (eventKeysOf), for `fxkit
  // describe` and for telling a key nobody uses from one that is used.
  std::vector<std::string> eventKeys = {};
  // The event hook reads no keys at all (defined empty, as the package's script has it): with
  // no keys declared, a key sent to the package is still known to be unused.
  bool takesNoKeys = false;
  // What the class's script checks of its stored values against the package (a count that a
  // table must match, say): one sentence per fault, each naming the property; none when all
  // fits. Run once the whole package is loaded.
  std::function<std::vector<std::string>(const ValueMap& stored, const Entity& entity)>
      checkStored = {};
  // The one event kind (event_kind::...) the event hook reads its keys from, where it tests the
  // kind first; none where it takes some key from any kind. Tells a key sent with the other
  // kind, which changes nothing, from one that is used.
  std::optional<int> keyKind = {};
};

// The property names the class declares, both forms, in declaration order.
std::vector<std::string> declaredProperties(const ClassInfo& info);

// The keys of a controller's key table: every row's `key` (or the row itself, for a table of
// plain keys), in table order, then `more` (keys handled outside the table, such as the reset
// command), each once.
template <class Table>
std::vector<std::string> eventKeysOf(const Table& table,
                                     std::initializer_list<std::string_view> more = {}) {
  std::vector<std::string> keys;
  auto add = [&keys](std::string_view key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
  };
  for (const auto& row : table) {
    if constexpr (requires { row.key; })
      add(row.key);
    else
      add(row);
  }
  for (std::string_view key : more) add(key);
  return keys;
}

}  // namespace fxkit
