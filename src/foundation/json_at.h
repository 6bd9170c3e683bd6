#pragma once
// Reading outside JSON with its place: every accessor either yields what was asked for or
// throws a LoadError naming the file, the key path and what was expected.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/assets/assets.h"
#include "engine/assets/image_store.h"
#include "engine/render/texture.h"
#include "foundation/load_error.h"

namespace fxkit {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects that outside JSON may have: the converters below
// recurse once a level.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses a whole file (a regular file of at most kMaxFileBytes, noted in *read); a syntax
// error names its line and column. Numbers beyond a double's range, nesting beyond
// kMaxJsonDepth, a key given twice in one object and a NUL in a key are refused.
Json parseJsonFile(const std::filesystem::path& file, FilesRead* read = nullptr);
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
  std::string text() const;       // without NUL characters, which would cut names and messages
  double number() const;
  int integer() const;
  std::uint64_t unsigned64() const;  // a whole number from 0 to 2^64 - 1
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
// {"$texture": "name"}, {"$entity": "name"}, {"$number": "nan" | "inf" | "-inf"} and
// {"$image": {"width", "height", "channels", "fill": [..]}} or {"$image": {"png": "path"}}, a PNG
// file relative to the JSON file's folder that stays inside it (a regular file of at most
// kMaxFileBytes).
// Where the images that JSON asks for go: PNG files are decoded in `store` (once per file,
// shared after), every image's pixel bytes count there against kMaxImageBytes, and the PNG
// files read are noted in *files (when set), which snapshots may then not overwrite. Without
// a store nothing is counted and each PNG is decoded on its own.
struct ImageReads {
  ImageStore* store = nullptr;
  FilesRead* files = nullptr;
  bool countFills = true;  // false: fill images were counted already
};

// PNG images are read and decoded whole when met; without buildImages the other images are
// checked and counted but not built (the value holds none).
Value jsonToValue(const JsonAt& at, ImageReads* images = nullptr, bool buildImages = true);

// Outside JSON checked (its images counted, its PNG files decoded) now, made into a value
// each time it is needed, so that a large fill image exists only from the step that sends it.
class DeferredValue {
 public:
  DeferredValue(const JsonAt& at, ImageReads& images);
  Value make() const;

 private:
  Json json_;
  std::string file_, path_;
  ImageStore* store_;
};
// An image that a step sends, {"$image": ...} and nothing else, checked now; with
// `needsPixels`, a fill image of zero width or height is refused too.
DeferredValue stepImage(const JsonAt& at, ImageReads& images, bool needsPixels);

// The other way, for the trace: integral numbers print without a fraction.
Json valueToJson(const Value& v);

}  // namespace fxkit
