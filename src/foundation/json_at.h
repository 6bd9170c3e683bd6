#pragma once
// Reading outside JSON with its place: every accessor either yields what was asked for or
// throws a LoadError naming the file, the key path and what was expected.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/texture.h"
#include "foundation/load_error.h"

namespace fxkit {

using Json = nlohmann::json;

// Parses a whole file; a syntax error names its line and column.
Json parseJsonFile(const std::filesystem::path& file);
Json parseJsonText(const std::string& text, const std::string& fileName);

class JsonAt {
 public:
  JsonAt(const Json& j, std::string file, std::string path = "")
      : j_(&j), file_(std::move(file)), path_(std::move(path)) {}

  const Json& json() const { return *j_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

  [[noreturn]] void fail(const std::string& expected) const;
  // A message about this place for what is accepted but not as expected: a warning.
  std::string note(const std::string& message) const {
    return loadPlace(file_, path_) + ": " + message;
  }

  bool has(const char* key) const { return j_->is_object() && j_->contains(key); }
  JsonAt operator[](const char* key) const;          // required key of an object
  std::optional<JsonAt> opt(const char* key) const;  // optional key
  JsonAt at(std::size_t i) const;

  const Json::object_t& object() const;
  std::size_t arraySize() const;  // fails unless an array
  std::string text() const;
  double number() const;
  int integer() const;
  bool boolean() const;
  // Keys of an object that are not among `allowed` fail.
  void onlyKeys(std::initializer_list<const char*> allowed) const;

  std::string child(const std::string& key) const;  // path of a child key

 private:
  const Json* j_;
  std::string file_;
  std::string path_;
};

// A host value from JSON: numbers, texts, bools, null (absent), lists and maps, and the
// typed forms {"$vec2": [x, y]}, {"$vec3": ...}, {"$vec4": ...}, {"$color": [r, g, b, a]},
// {"$texture": "name"}, {"$number": "nan" | "inf" | "-inf"} and
// {"$image": {"width", "height", "channels", "fill": [..]}} or {"$image": {"png": "path"}}, a PNG
// file relative to the JSON file's folder that stays inside it.
Value jsonToValue(const JsonAt& at);
// The other way, for the trace: integral numbers print without a fraction.
Json valueToJson(const Value& v);

}  // namespace fxkit
