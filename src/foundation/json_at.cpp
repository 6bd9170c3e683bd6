#include "foundation/json_at.h"

#include "engine/assets.h"
#include "engine/png_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "foundation/json_text.h"

namespace fxkit {

namespace {
std::string lineColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

const char* typeName(const Json& j) {
  if (j.is_number()) return "a number";
  return j.type_name();
}
}  // namespace

Json parseJsonText(const std::string& text, const std::string& fileName) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    auto pos = what.find("syntax error");
    throw LoadError(fileName, lineColumn(text, e.byte > 0 ? e.byte - 1 : 0),
                    "valid JSON (" + (pos == std::string::npos ? what : what.substr(pos)) + ")");
  }
}

Json parseJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file.string(), "", "a readable file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseJsonText(ss.str(), file.string());
}

void JsonAt::fail(const std::string& expected) const {
  throw LoadError(file_, path_, expected);
}

std::string JsonAt::child(const std::string& key) const {
  return path_.empty() ? key : path_ + "." + key;
}

JsonAt JsonAt::operator[](const char* key) const {
  if (!j_->is_object()) fail("an object");
  auto it = j_->find(key);
  if (it == j_->end()) fail(std::string("the key \"") + key + "\"");
  return JsonAt(*it, file_, child(key));
}

std::optional<JsonAt> JsonAt::opt(const char* key) const {
  if (!j_->is_object()) fail("an object");
  auto it = j_->find(key);
  if (it == j_->end()) return std::nullopt;
  return JsonAt(*it, file_, child(key));
}

JsonAt JsonAt::at(std::size_t i) const {
  if (!j_->is_array() || i >= j_->size())
    fail("an array of at least " + std::to_string(i + 1) + " items");
  return JsonAt((*j_)[i], file_, path_ + "[" + std::to_string(i) + "]");
}

const Json::object_t& JsonAt::object() const {
  if (!j_->is_object()) fail(std::string("an object, not ") + typeName(*j_));
  return j_->get_ref<const Json::object_t&>();
}

std::size_t JsonAt::arraySize() const {
  if (!j_->is_array()) fail(std::string("an array, not ") + typeName(*j_));
  return j_->size();
}

std::string JsonAt::text() const {
  if (!j_->is_string()) fail(std::string("a text, not ") + typeName(*j_));
  return j_->get<std::string>();
}

double JsonAt::number() const {
  if (!j_->is_number()) fail(std::string("a number, not ") + typeName(*j_));
  return j_->get<double>();
}

int JsonAt::integer() const {
  if (!j_->is_number()) fail(std::string("a whole number, not ") + typeName(*j_));
  double d = j_->get<double>();
  if (d != std::floor(d) || std::abs(d) > std::numeric_limits<int>::max()) fail("a whole number");
  return static_cast<int>(d);
}

bool JsonAt::boolean() const {
  if (!j_->is_boolean()) fail(std::string("true or false, not ") + typeName(*j_));
  return j_->get<bool>();
}

void JsonAt::onlyKeys(std::initializer_list<const char*> allowed) const {
  for (const auto& [k, v] : object()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) {
      std::string list;
      for (const char* a : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
      JsonAt(v, file_, child(k)).fail("one of the keys " + list);
    }
  }
}

namespace {
template <std::size_t N>
std::array<double, N> numbersOf(const JsonAt& at) {
  if (at.arraySize() != N) at.fail("an array of " + std::to_string(N) + " numbers");
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = at.at(i).number();
  return out;
}

// {"png": "path"}: a PNG file relative to the JSON file's folder and inside it, read as RGBA.
Value pngImage(const JsonAt& v) {
  v.onlyKeys({"png"});
  JsonAt file = v["png"];
  std::string error;
  auto path = folderRoot(std::filesystem::path(v.file()).parent_path()).resolve(file.text(), &error);
  if (!path) file.fail("a path relative to the file's folder that stays inside it (" + error + ")");
  auto img = readPng(*path, &error);
  if (!img) file.fail("a readable PNG file (" + error + ")");
  return std::make_shared<const ImageBuffer>(std::move(*img));
}

Value typedValue(const std::string& tag, const JsonAt& v) {
  if (tag == "$vec2") {
    auto n = numbersOf<2>(v);
    return Vec2{n[0], n[1]};
  }
  if (tag == "$vec3") {
    auto n = numbersOf<3>(v);
    return Vec3{n[0], n[1], n[2]};
  }
  if (tag == "$vec4") {
    auto n = numbersOf<4>(v);
    return Vec4{n[0], n[1], n[2], n[3]};
  }
  if (tag == "$color") {
    auto n = numbersOf<4>(v);
    return Color{n[0], n[1], n[2], n[3]};
  }
  if (tag == "$texture") return TextureRef{v.text()};
  if (tag == "$number") {
    const std::string s = v.text();
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
    v.fail("\"nan\", \"inf\" or \"-inf\"");
  }
  if (tag == "$image" && v.has("png")) return pngImage(v);
  if (tag == "$image") {
    v.onlyKeys({"width", "height", "channels", "fill"});
    auto img = std::make_shared<ImageBuffer>();
    img->width = v["width"].integer();
    img->height = v["height"].integer();
    img->channels = v.opt("channels") ? v["channels"].integer() : 4;
    if (img->width < 0 || img->height < 0 || img->width > kMaxImageSide ||
        img->height > kMaxImageSide || img->channels < 1 || img->channels > 4)
      v.fail("an image of at most 16384 × 16384 pixels and 1 to 4 channels");
    std::vector<std::uint8_t> px(img->channels, 0);
    if (auto f = v.opt("fill")) {
      if (f->arraySize() != static_cast<std::size_t>(img->channels))
        f->fail("one byte per channel");
      for (int c = 0; c < img->channels; ++c) {
        int b = f->at(c).integer();
        if (b < 0 || b > 255) f->at(c).fail("a byte from 0 to 255");
        px[c] = static_cast<std::uint8_t>(b);
      }
    }
    img->pixels.reserve(static_cast<std::size_t>(img->width) * img->height * img->channels);
    for (int i = 0; i < img->width * img->height; ++i)
      img->pixels.insert(img->pixels.end(), px.begin(), px.end());
    return std::shared_ptr<const ImageBuffer>(std::move(img));
  }
  v.fail("a known typed value ($vec2, $vec3, $vec4, $color, $texture, $number, $image)");
}
}  // namespace

Value jsonToValue(const JsonAt& at) {
  const Json& j = at.json();
  if (j.is_null()) return Value();
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    ValueList l;
    for (std::size_t i = 0; i < j.size(); ++i) l.push_back(jsonToValue(at.at(i)));
    return l;
  }
  const auto& obj = at.object();
  if (obj.size() == 1 && obj.begin()->first.starts_with("$"))
    return typedValue(obj.begin()->first, at[obj.begin()->first.c_str()]);
  ValueMap m;
  for (const auto& [k, v] : obj) m.emplace(k, jsonToValue(at[k.c_str()]));
  return m;
}

namespace {
// Rounded as the trace rounds (foundation/json_text.h); integral values print without a fraction.
Json number(double d) {
  if (!std::isfinite(d)) return d;
  d = roundedNumber(d);
  if (d == std::floor(d) && std::abs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  return d;
}
template <class... D>
Json numbers(D... d) {
  return Json::array({number(d)...});
}
}  // namespace

Json valueToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Absent:
      return nullptr;
    case Value::Kind::Bool:
      return *v.asBool();
    case Value::Kind::Number:
      return number(*v.asNumber());
    case Value::Kind::Text:
      return *v.asText();
    case Value::Kind::List: {
      Json a = Json::array();
      for (const auto& e : *v.asList()) a.push_back(valueToJson(e));
      return a;
    }
    case Value::Kind::Map: {
      Json o = Json::object();
      for (const auto& [k, e] : *v.asMap()) o[k] = valueToJson(e);
      return o;
    }
    case Value::Kind::Vec2: {
      auto a = *v.asVec2();
      return numbers(a.x, a.y);
    }
    case Value::Kind::Vec3: {
      auto a = *v.asVec3();
      return numbers(a.x, a.y, a.z);
    }
    case Value::Kind::Vec4: {
      auto a = *v.asVec4();
      return numbers(a.x, a.y, a.z, a.w);
    }
    case Value::Kind::Color: {
      auto a = *v.asColor();
      return numbers(a.r, a.g, a.b, a.a);
    }
    case Value::Kind::Image: {
      const ImageBuffer* img = v.asImage();
      return {{"width", img->width}, {"height", img->height}, {"channels", img->channels}};
    }
    case Value::Kind::Texture:
      return v.asTexture()->name;
  }
  return nullptr;
}

}  // namespace fxkit
