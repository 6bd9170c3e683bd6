#pragma once
// Value: everything that crosses the host boundary. Access is typed and safe: asking for
// the wrong type yields nothing (an empty optional or a null pointer), never a crash.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/linalg.h"

namespace fxkit {

// Pixels sent by the host (a segmentation mask, say): row-major, `channels` bytes a pixel.
struct ImageBuffer {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> pixels;
  friend bool operator==(const ImageBuffer&, const ImageBuffer&) = default;
};

// A texture named within one effect ("#MattingMask", a package texture path).
struct TextureRef {
  std::string name;
  friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

// A scene entity named within one effect (an Orra tree's root, a transform to follow).
struct EntityRef {
  std::string name;
  friend bool operator==(const EntityRef&, const EntityRef&) = default;
};

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;

class Value {
 public:
  enum class Kind { Absent, Bool, Number, Text, List, Map, Vec2, Vec3, Vec4, Color, Image, Texture, Entity };

  Value() = default;
  Value(bool b) : v_(b) {}
  Value(double d) : v_(d) {}
  Value(int i) : v_(static_cast<double>(i)) {}
  Value(std::int64_t i) : v_(static_cast<double>(i)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(ValueList l) : v_(std::move(l)) {}
  Value(ValueMap m) : v_(std::move(m)) {}
  Value(Vec2 v) : v_(v) {}
  Value(Vec3 v) : v_(v) {}
  Value(Vec4 v) : v_(v) {}
  Value(Color c) : v_(c) {}
  Value(std::shared_ptr<const ImageBuffer> img) : v_(std::move(img)) {}
  Value(TextureRef t) : v_(std::move(t)) {}
  Value(EntityRef e) : v_(std::move(e)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isAbsent() const { return kind() == Kind::Absent; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isText() const { return kind() == Kind::Text; }

  std::optional<bool> asBool() const { return get<bool>(); }
  std::optional<double> asNumber() const { return get<double>(); }
  // A number that is neither NaN nor infinite; controllers that must not poison state use it.
  std::optional<double> asFinite() const;
  // Every number in it, through lists, maps, vectors and colours, is neither NaN nor infinite.
  bool allFinite() const;
  const std::string* asText() const { return std::get_if<std::string>(&v_); }
  const ValueList* asList() const { return std::get_if<ValueList>(&v_); }
  const ValueMap* asMap() const { return std::get_if<ValueMap>(&v_); }
  std::optional<Vec2> asVec2() const { return get<Vec2>(); }
  std::optional<Vec3> asVec3() const { return get<Vec3>(); }
  std::optional<Vec4> asVec4() const { return get<Vec4>(); }
  std::optional<Color> asColor() const { return get<Color>(); }
  const ImageBuffer* asImage() const {
    auto p = std::get_if<std::shared_ptr<const ImageBuffer>>(&v_);
    return p ? p->get() : nullptr;
  }
  // The image itself, shared rather than copied (null when not an image).
  std::shared_ptr<const ImageBuffer> sharedImage() const {
    auto p = std::get_if<std::shared_ptr<const ImageBuffer>>(&v_);
    return p ? *p : nullptr;
  }
  const TextureRef* asTexture() const { return std::get_if<TextureRef>(&v_); }
  const EntityRef* asEntity() const { return std::get_if<EntityRef>(&v_); }

  // Element of a list, or absent when this is no list or the index is out of range.
  const Value& operator[](std::size_t i) const;
  // Entry of a map, or absent.
  const Value& operator[](std::string_view key) const;
  std::size_t size() const;

  friend bool operator==(const Value&, const Value&) = default;

  static const Value& absent();

 private:
  template <class T>
  std::optional<T> get() const {
    if (auto p = std::get_if<T>(&v_)) return *p;
    return std::nullopt;
  }
  std::variant<std::monostate, bool, double, std::string, ValueList, ValueMap, Vec2, Vec3, Vec4,
               Color, std::shared_ptr<const ImageBuffer>, TextureRef, EntityRef>
      v_;
};

const char* kindName(Value::Kind k);
// What a value is, for a message that refuses it: "a text", "a number that is not finite".
std::string valueDescription(const Value& v);

}  // namespace fxkit
