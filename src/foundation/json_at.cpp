/*
 * Parses JSON text into a checked document, converts the document into host values and writes host
 * values back as JSON for the trace. Parsing runs through SAX callbacks that build the tree and
 * refuse bad input on the way. After that, JsonAt readers walk the tree, each step adding to the
 * key path, so that a failure is a LoadError with its place. A JsonAt only points into the
 * document, which has to outlive it. The conversion recurses through the tree and shares an
 * ImageStore for byte counts and decoded PNGs; a deferred value runs it once to check and again
 * whenever the value is made.
 */
#include "foundation/json_at.h"

#include "engine/assets/assets.h"
#include "engine/assets/png_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/suggest.h"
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

namespace {
// Builds the document as nlohmann's own parser would, refusing on the way what outside input
// must not carry: nesting deeper than kMaxJsonDepth (the converters recurse), a key given
// twice in one object (which one wins would be a guess) and a NUL in a key (it cuts names
// and messages). Places are key paths, as JsonAt gives them.
class CheckedBuilder {
 public:
  CheckedBuilder(Json& root, const std::string& text, const std::string& file)
      : root_(root), text_(text), file_(file) {}

  // A SAX callback returns true to go on. put returns the address of a stored value, so these
  // never stop the parse; refusals leave by exception instead.
  bool null() { return put(nullptr) != nullptr; }
  bool boolean(bool b) { return put(b) != nullptr; }
  bool number_integer(Json::number_integer_t v) { return put(v) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) { return put(v) != nullptr; }
  bool number_float(Json::number_float_t v, const std::string&) { return put(v) != nullptr; }
  bool string(Json::string_t& s) { return put(std::move(s)) != nullptr; }
  // The SAX interface asks for this callback, though JSON text has no binary values.
  bool binary(Json::binary_t&) {
    throw LoadError(file_, childPath(), "JSON text, not binary data");
  }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  // The key waits in the object's frame until its value arrives, which lets childPath name it in
  // the meantime. A key with a NUL is reported at the enclosing object's path, because the key
  // itself would cut the message.
  bool key(Json::string_t& k) {
    Frame& f = stack_.back();
    f.key = std::move(k);
    if (f.key.find('\0') != std::string::npos)
      throw LoadError(file_, f.path, "keys without NUL characters");
    // Values enter their object as they arrive, containers as soon as they open, so each earlier
    // key is already there to be found.
    if (f.j->contains(f.key)) throw LoadError(file_, childPath(), "a key given once in its object");
    return true;
  }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
    // The reported byte counts from 1 and lineColumn takes an offset from 0. The test for zero
    // keeps the unsigned subtraction from wrapping.
    const std::string place = lineColumn(text_, byte > 0 ? byte - 1 : 0);
    // nlohmann reports a number beyond the range of a double as error 406.
    if (e.id == 406) throw LoadError(file_, place, "a number within the range of a double");
    std::string what = e.what();
    // Cutting at "syntax error" drops the library's own prefix and position, since the place is
    // given separately. Without that phrase the whole message is kept.
    auto pos = what.find("syntax error");
    throw LoadError(file_, place,
                    "valid JSON (" + (pos == std::string::npos ? what : what.substr(pos)) + ")");
  }

 private:
  struct Frame {
    // Points into the tree under construction. A parent array may move its items when it grows,
    // but it grows only after the child's frame is popped, so the pointers on the stack stay
    // valid.
    Json* j;
    std::string path;
    std::string key;       // objects: the key of the value that comes next
    std::size_t next = 0;  // arrays: the index of the value that comes next
  };

  // The path of the value about to be stored: in an array at "a" with two items already in, it is
  // "a[2]"; under key "b" of an object at "a", it is "a.b".
  std::string childPath() const {
    if (stack_.empty()) return "";
    const Frame& f = stack_.back();
    if (f.j->is_array()) return f.path + "[" + std::to_string(f.next) + "]";
    return f.path.empty() ? f.key : f.path + "." + f.key;
  }

  Json* put(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& f = stack_.back();
    if (f.j->is_array()) {
      ++f.next;
      f.j->push_back(std::move(v));
      return &f.j->back();
    }
    // key() has already refused duplicates, so this makes a new slot and overwrites nothing.
    Json& slot = (*f.j)[f.key];
    slot = std::move(v);
    return &slot;
  }

  bool open(Json container) {
    // Taken before put, which advances the array index: afterwards the path would name the next
    // sibling.
    std::string path = childPath();
    // The stack holds the containers still open, the root among them, so 256 may be open at once
    // and the 257th is refused.
    if (stack_.size() >= kMaxJsonDepth)
      throw LoadError(
          file_, path,
          "at most " + std::to_string(kMaxJsonDepth) + " levels of nested arrays and objects");
    Json* j = put(std::move(container));
    stack_.push_back({j, std::move(path), {}, 0});
    return true;
  }

  bool close() {
    // The container already sits in its parent, so dropping the frame is enough to make the parent
    // the target of put again.
    stack_.pop_back();
    return true;
  }

  Json& root_;
  const std::string& text_;
  const std::string& file_;
  std::vector<Frame> stack_;
};
}  // namespace

Json parseJsonText(const std::string& text, const std::string& fileName) {
  Json root;
  CheckedBuilder builder(root, text, fileName);
  // The result can be ignored: the callbacks either go on or throw, and parse_error throws too.
  // Text left over after the document is also a syntax error.
  Json::sax_parse(text, &builder);
  return root;
}

Json parseJsonFile(const std::filesystem::path& file, FilesRead* read) {
  std::string why;
  FileId id;
  auto text = readRegularFile(file, kMaxFileBytes, &why, &id);
  if (!text) throw LoadError(file.string(), "", "a readable JSON file (" + why + ")");
  // Noted before parsing, so a file whose JSON turns out to be bad still counts as read.
  if (read) read->add(id);
  return parseJsonText(*text, file.string());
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
  // A missing key is reported at the object's own path, with the key named in the expectation.
  if (it == j_->end()) fail(std::string("the key \"") + key + "\"");
  return JsonAt(*it, file_, child(key));
}

// Only a missing key gives nothing. A key set to null gives a place holding null, and a value that
// is not an object fails, whereas has() just answers false for it.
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
  const auto& s = j_->get_ref<const std::string&>();
  if (s.find('\0') != std::string::npos) fail("a text without NUL characters");
  return s;
}

double JsonAt::number() const {
  if (!j_->is_number()) fail(std::string("a number, not ") + typeName(*j_));
  return j_->get<double>();
}

int JsonAt::integer() const {
  if (!j_->is_number()) fail(std::string("a whole number, not ") + typeName(*j_));
  double d = j_->get<double>();
  // Judged by value, not by spelling: 3.0 reads as 3, while 2.5 fails. The range test has to come
  // before the cast, which is undefined for a double outside int, such as 3e9.
  if (d != std::floor(d)) fail("a whole number");
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    fail("a whole number from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
         std::to_string(std::numeric_limits<int>::max()));
  return static_cast<int>(d);
}

std::uint64_t JsonAt::unsigned64() const {
  // Read directly, because a double would lose the low digits above 2^53. The path through a
  // double below serves spellings such as 1e3, which gives 1000.
  if (j_->is_number_unsigned()) return j_->get<std::uint64_t>();
  constexpr const char* kExpected = "a whole number from 0 to 18446744073709551615";
  if (!j_->is_number_float()) fail(kExpected);  // negative integers among them
  const double d = j_->get<double>();
  // 2^64 itself is the first double out of range.
  if (!(d >= 0 && d < 18446744073709551616.0) || d != std::floor(d)) fail(kExpected);
  return static_cast<std::uint64_t>(d);
}

bool JsonAt::boolean() const {
  if (!j_->is_boolean()) fail(std::string("true or false, not ") + typeName(*j_));
  return j_->get<bool>();
}

// Stops at the first key that is not allowed and fails at that key's own path, suggesting a near
// name where there is one.
void JsonAt::onlyKeys(std::initializer_list<const char*> allowed) const {
  for (const auto& [k, v] : object()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) {
      const std::vector<std::string> names(allowed.begin(), allowed.end());
      JsonAt(v, file_, child(k)).fail("one of the keys " + quotedList(names) + didYouMean(k, names));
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

// Counts an image's pixel bytes into *images (when counting), failing on `at` past the limit.
void countImage(const JsonAt& at, ImageReads* images, std::size_t bytes) {
  // countFills is false when a deferred value is made, since its bytes were counted when it was
  // checked.
  if (!images || !images->store || !images->countFills) return;
  if (!images->store->count(bytes)) at.fail(imageBytesLimitText());
}

// {"png": "path"}: a PNG file relative to the JSON file's folder and inside it, decoded whole
// (once per file, in the store) as RGBA.
Value pngImage(const JsonAt& v, ImageReads* images) {
  v.onlyKeys({"png"});
  JsonAt file = v["png"];
  // Stands in when the caller gives no store and lasts for this call only, so nothing decoded here
  // is shared with later calls.
  ImageStore own;
  ImageStore& store = images && images->store ? *images->store : own;
  using P = ImageStore::Png::Problem;
  ImageStore::Png png = store.png(folderRoot(std::filesystem::path(v.file()).parent_path()),
                                  file.text(), images ? images->files : nullptr);
  switch (png.problem) {
    case P::None:
      return png.image;
    case P::Path:
      file.fail("a path relative to the file's folder that stays inside it (" + png.error + ")");
    case P::Read:
    case P::Decode:
      file.fail("a readable PNG file (" + png.error + ")");
    case P::Limit:
      file.fail(imageBytesLimitText() + " (" + png.error + ")");
  }
  // Each problem above ends in fail, which does not return, so no case falls into the next.
  return Value();
}

Value typedValue(const std::string& tag, const JsonAt& v, ImageReads* images, bool build) {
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
  if (tag == "$entity") return EntityRef{v.text()};
  // JSON has no literals for these numbers, so they come as texts.
  if (tag == "$number") {
    const std::string s = v.text();
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
    v.fail("\"nan\", \"inf\" or \"-inf\"");
  }
  // The "png" key alone picks this form; pngImage then refuses any other key beside it, so the two
  // forms cannot be mixed.
  if (tag == "$image" && v.has("png")) return pngImage(v, images);
  if (tag == "$image") {
    v.onlyKeys({"width", "height", "channels", "fill"});
    auto img = std::make_shared<ImageBuffer>();
    img->width = v["width"].integer();
    img->height = v["height"].integer();
    img->channels = v.opt("channels") ? v["channels"].integer() : 4;
    // Has to precede the buffers below: a negative channel count would turn into a huge vector
    // size.
    if (img->width < 0 || img->height < 0 || img->width > kMaxImageSide ||
        img->height > kMaxImageSide || img->channels < 1 || img->channels > 4)
      v.fail("an image of at most 16384 × 16384 pixels and 1 to 4 channels");
    // Without a fill all channels are 0, alpha included, so a four-channel image is fully
    // transparent.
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
    const std::size_t pixels =
        static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height);
    // Counted before the pixels are reserved, so an image past the limit is refused without being
    // allocated. A 2 × 3 image of 4 channels counts 24 bytes.
    countImage(v, images, pixels * static_cast<std::size_t>(img->channels));
    // By now the sizes and fill are checked and the bytes counted; only the pixels are left out.
    if (!build) return Value();
    img->pixels.reserve(pixels * img->channels);
    for (std::size_t i = 0; i < pixels; ++i)
      img->pixels.insert(img->pixels.end(), px.begin(), px.end());
    return std::shared_ptr<const ImageBuffer>(std::move(img));
  }
  v.fail("a known typed value ($vec2, $vec3, $vec4, $color, $texture, $entity, $number, $image)");
}
}  // namespace

Value jsonToValue(const JsonAt& at, ImageReads* images, bool buildImages) {
  const Json& j = at.json();
  if (j.is_null()) return Value();
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    ValueList l;
    for (std::size_t i = 0; i < j.size(); ++i)
      l.push_back(jsonToValue(at.at(i), images, buildImages));
    return l;
  }
  const auto& obj = at.object();
  // A typed form is an object with exactly one key. With a second key beside it, "$vec2" is an
  // ordinary map key; alone, an unknown "$" key fails instead of becoming a map.
  if (obj.size() == 1 && obj.begin()->first.starts_with("$"))
    return typedValue(obj.begin()->first, at[obj.begin()->first.c_str()], images, buildImages);
  ValueMap m;
  // Looking the key up again through at[] gives the child its path for messages. The lookup takes
  // a C string, which works because the parser refuses keys with a NUL.
  for (const auto& [k, v] : obj) m.emplace(k, jsonToValue(at[k.c_str()], images, buildImages));
  return m;
}

// Copies the JSON, so the source document may go away, but only points to the store, which has to
// live until the last make(). The conversion's result is dropped: it is run for its failures, its
// byte count and its PNG decoding.
DeferredValue::DeferredValue(const JsonAt& at, ImageReads& images)
    : json_(at.json()), file_(at.file()), path_(at.path()), store_(images.store) {
  jsonToValue(at, &images, false);
}

DeferredValue stepImage(const JsonAt& at, ImageReads& images, bool needsPixels) {
  const Json& j = at.json();
  if (!j.is_object() || j.size() != 1 || !j.contains("$image")) at.fail("an image: {\"$image\": ...}");
  // Catches zero sides only. Sides that are missing or of the wrong type pass here and fail in the
  // conversion that the constructor runs.
  if (needsPixels && j["$image"].is_object())
    for (const char* side : {"width", "height"})
      if (j["$image"].contains(side) && j["$image"][side] == 0) at.fail("an image of at least 1 × 1 pixels");
  return DeferredValue(at, images);
}

// Builds a new value on each call. The files were noted and the bytes counted at construction, so
// both are turned off here; otherwise every call would count the same image again.
Value DeferredValue::make() const {
  // The PNG files were decoded at load: the store gives the same images, without reading.
  ImageReads kept{store_, nullptr, false};
  return jsonToValue(JsonAt(json_, file_, path_), &kept);
}

namespace {
// Rounded as the trace rounds (foundation/json_text.h); integral values print without a fraction.
Json number(double d) {
  // NaN and infinities skip the rounding and the integer cast; nlohmann writes them as null.
  if (!std::isfinite(d)) return d;
  d = roundedNumber(d);
  // The bound lies just below 2^53, where a double still holds every whole number exactly, and
  // well inside int64. So 3.0 prints as 3 and 2.5 stays as it is.
  if (d == std::floor(d) && std::abs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  return d;
}
template <class... D>
Json numbers(D... d) {
  return Json::array({number(d)...});
}
}  // namespace

// Types are not kept: a Vec4 and a Color both become four numbers, and a texture or entity becomes
// its bare name, so reading the result back does not restore the same value.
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
      // Only the dimensions are written, which keeps pixel data out of the trace.
      const ImageBuffer* img = v.asImage();
      return {{"width", img->width}, {"height", img->height}, {"channels", img->channels}};
    }
    case Value::Kind::Texture:
      return v.asTexture()->name;
    case Value::Kind::Entity:
      return v.asEntity()->name;
  }
  return nullptr;
}

}  // namespace fxkit
