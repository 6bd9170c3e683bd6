/*
 * Turns the JSON of a chain description into a ChainDescription, one entry of `link` after
 * another. One Reader serves the whole call, since it carries the running entry count and the
 * notes that the messages go to. Each entry is either a pass, or a group whose members go through
 * the same method one level down. A LoadError raised while an entry is being built is caught there
 * and becomes an error note, so its neighbours still load; errors in the top-level keys go up to
 * the caller.
 */
#include "tone/render_chain_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "core/suggest.h"

namespace fxkit {

namespace {

struct PropKind {
  const char* name;
  ChainProp::Kind kind;
};
// Maps the group names under `materialProp` to kinds. A new kind needs a row here, its name in the
// key list of props(), a case in prop() and one in RenderChainUtils::setMaterialProp.
constexpr std::array kPropKinds{
    PropKind{"Float", ChainProp::Kind::Float}, PropKind{"Int", ChainProp::Kind::Int},
    PropKind{"Tex", ChainProp::Kind::Tex},     PropKind{"Vec2", ChainProp::Kind::Vec2},
    PropKind{"Vec3", ChainProp::Kind::Vec3},   PropKind{"Vec4", ChainProp::Kind::Vec4},
};

// One list serves both passes and groups, because entry() checks the keys before it decides which
// of the two it has.
constexpr std::initializer_list<const char*> kPassKeys{
    "entityName", "visible", "input",  "output",      "outputSize",  "renderTextureType",
    "RTShare",    "materialProp",      "subLink",     "subLinkName", "subLinkInput"};

class Reader {
 public:
  explicit Reader(ChainNotes& notes) : notes_(notes) {}

  // Keys of `at` outside `known`: one warning each, and ignored.
  void ignoreOthers(const JsonAt& at, std::initializer_list<const char*> known) {
    // Copied into strings so that std::find compares text; on the `const char*` values it would
    // compare addresses.
    std::vector<std::string> names(known.begin(), known.end());
    for (const auto& [k, v] : at.object())
      if (std::find(names.begin(), names.end(), k) == names.end())
        notes_.warnings.push_back(JsonAt(v, at.file(), at.child(k))
                                      .note("a key the render chain does not read" +
                                            didYouMean(k, names) + "; ignored"));
  }

  // An optional key; JSON null counts as absent.
  static std::optional<JsonAt> given(const JsonAt& at, const char* key) {
    auto v = at.opt(key);
    if (v && v->json().is_null()) return std::nullopt;
    return v;
  }

  std::vector<ChainInput> sources(const JsonAt& at) {
    std::vector<ChainInput> out;
    for (const auto& [name, v] : at.object()) {
      JsonAt src = at[name.c_str()];
      // A null source keeps its place in the list without a value, and wireInputs later passes
      // over it. A source of another type fails the whole pass, or the whole group when it stands
      // in `subLinkInput`.
      if (src.json().is_null())
        out.push_back({name, std::nullopt});
      else if (src.json().is_string())
        out.push_back({name, src.text()});
      else
        src.fail("the name of a pass, \"INPUT0\", a pass-through reference or null");
    }
    return out;
  }

  // The type stored in the value has to match the kind: setMaterialProp picks std::get by kind,
  // and a mismatch would throw there.
  ChainProp prop(ChainProp::Kind kind, const std::string& name, const JsonAt& v) {
    using K = ChainProp::Kind;
    auto axis = [&](const char* a) { return v[a].number(); };
    switch (kind) {
      case K::Float:
        return {kind, name, v.number()};
      case K::Int:
        return {kind, name, v.integer()};
      case K::Tex:
        return {kind, name, v.text()};
      case K::Vec2:
        ignoreOthers(v, {"x", "y"});
        return {kind, name, Vec2{axis("x"), axis("y")}};
      case K::Vec3:
        ignoreOthers(v, {"x", "y", "z"});
        return {kind, name, Vec3{axis("x"), axis("y"), axis("z")}};
      case K::Vec4:
        ignoreOthers(v, {"x", "y", "z", "w"});
        return {kind, name, Vec4{axis("x"), axis("y"), axis("z"), axis("w")}};
    }
    return {kind, name, 0.0};
  }

  std::vector<ChainProp> props(const JsonAt& at) {
    ignoreOthers(at, {"Float", "Int", "Tex", "Vec2", "Vec3", "Vec4"});
    std::vector<ChainProp> out;
    for (const auto& entry : at.object()) {
      const std::string& kindName = entry.first;
      auto kind = std::find_if(kPropKinds.begin(), kPropKinds.end(),
                               [&](const PropKind& k) { return kindName == k.name; });
      // No message here, as ignoreOthers has already warned about this name.
      if (kind == kPropKinds.end()) continue;
      JsonAt group = at[kindName.c_str()];
      for (const auto& [name, v] : group.object())
        out.push_back(prop(kind->kind, name, group[name.c_str()]));
    }
    return out;
  }

  static int side(const JsonAt& at) {
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. 1080 passes; 1080.5, 0 and NaN (unequal to its own floor) fail. The message
    // spells out the upper limit, so it has to change together with kMaxImageSide.
    const double d = at.number();
    if (d != std::floor(d) || d < 1 || d > kMaxImageSide)
      at.fail("a whole number of pixels from 1 to 16384");
    return static_cast<int>(d);
  }

  // One pass; throws LoadError when it cannot be built.
  ChainPass pass(const JsonAt& at) {
    at.object();
    ChainPass p;
    p.place = loadPlace(at.file(), at.path());
    p.entityName = at["entityName"].text();
    // Only a pass marked not visible is hidden.
    if (auto v = given(at, "visible")) p.visible = v->boolean();
    if (auto in = given(at, "input")) p.input = sources(*in);
    if (auto out = given(at, "output")) p.output = out->text();
    if (auto size = given(at, "outputSize")) {
      ignoreOthers(*size, {"width", "height"});
      p.outputSize = ChainSize{side((*size)["width"]), side((*size)["height"])};
    }
    if (auto type = given(at, "renderTextureType")) p.renderTextureType = type->text();
    if (auto share = given(at, "RTShare")) p.RTShare = share->boolean();
    if (auto props = given(at, "materialProp")) p.materialProp = this->props(*props);
    return p;
  }

  // An entry of `link` (a pass or a group) or of a group's `subLink` (a pass: groups are
  // flattened one level). An entry that cannot be built is left out with an error.
  void entry(const JsonAt& at, bool top, std::vector<ChainPass>& into) {
    // Counted outside the try, so that for an entry of `link` the error of the limit is not turned
    // into a note but ends the read.
    count(at);
    try {
      at.object();
      ignoreOthers(at, kPassKeys);
      auto sub = given(at, "subLink");
      if (sub && !top)
        notes_.warnings.push_back(
            sub->note("a group inside a group is not expanded; the member is read as a pass"));
      // With group A holding B, and B holding C in a `subLink` of its own, B becomes a plain pass
      // in A, and C is neither read nor counted.
      if (!sub || !top) {
        into.push_back(pass(at));
        return;
      }
      ChainPass group;
      group.place = loadPlace(at.file(), at.path());
      // Members gather in a local list, and the group joins `into` only after its last key is
      // read, so a bad `subLinkName` leaves no half-built group behind. A member that cannot be
      // built is noted by its own call and is missing from the list, while the group goes on.
      std::vector<ChainPass> members;
      for (std::size_t i = 0, n = sub->arraySize(); i < n; ++i) entry(sub->at(i), false, members);
      group.subLink = std::move(members);
      if (auto name = given(at, "subLinkName")) group.subLinkName = name->text();
      if (auto in = given(at, "subLinkInput")) group.subLinkInput = sources(*in);
      into.push_back(std::move(group));
    } catch (const LoadError& e) {
      notes_.errors.push_back(std::string(e.what()) + "; the pass is left out");
    }
  }

 private:
  // Every entry counts, usable or not, so that the bound also bounds the messages; past it
  // the whole description is refused.
  void count(const JsonAt& at) {
    // Incremented before the comparison: entry 1024 is still accepted and entry 1025 fails.
    if (++passes_ > kMaxChainPasses)
      at.fail("at most " + std::to_string(kMaxChainPasses) +
              " entries in a description, groups and their members included");
  }

  ChainNotes& notes_;
  std::size_t passes_ = 0;  // entries read so far
};

}  // namespace

ChainDescription readChainDescription(const JsonAt& top, ChainNotes& notes) {
  Reader reader(notes);
  top.object();
  reader.ignoreOthers(top, {"link", "isUseRTShare"});
  ChainDescription chain;
  if (auto share = Reader::given(top, "isUseRTShare")) chain.isUseRTShare = share->boolean();
  JsonAt link = top["link"];
  for (std::size_t i = 0, n = link.arraySize(); i < n; ++i)
    reader.entry(link.at(i), true, chain.link);
  return chain;
}

}  // namespace fxkit
