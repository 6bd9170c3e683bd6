#include "tone/render_chain_reader.h"

#include <array>
#include <cmath>

namespace fxkit {

namespace {

struct PropKind {
  const char* name;
  ChainProp::Kind kind;
};
constexpr std::array kPropKinds{
    PropKind{"Float", ChainProp::Kind::Float}, PropKind{"Int", ChainProp::Kind::Int},
    PropKind{"Tex", ChainProp::Kind::Tex},     PropKind{"Vec2", ChainProp::Kind::Vec2},
    PropKind{"Vec3", ChainProp::Kind::Vec3},   PropKind{"Vec4", ChainProp::Kind::Vec4},
};

std::vector<ChainInput> readSources(const JsonAt& at) {
  std::vector<ChainInput> out;
  for (const auto& [name, v] : at.object()) {
    JsonAt src = at[name.c_str()];
    if (src.json().is_null())
      out.push_back({name, std::nullopt});
    else if (src.json().is_string())
      out.push_back({name, src.text()});
    else
      src.fail("the name of a pass, \"INPUT0\", a pass-through reference or null");
  }
  return out;
}

double component(const JsonAt& v, const char* axis) {
  return v[axis].number();
}

ChainProp readProp(ChainProp::Kind kind, const std::string& name, const JsonAt& v) {
  using K = ChainProp::Kind;
  switch (kind) {
    case K::Float:
      return {kind, name, v.number()};
    case K::Int:
      return {kind, name, v.integer()};
    case K::Tex:
      return {kind, name, v.text()};
    case K::Vec2:
      v.onlyKeys({"x", "y"});
      return {kind, name, Vec2{component(v, "x"), component(v, "y")}};
    case K::Vec3:
      v.onlyKeys({"x", "y", "z"});
      return {kind, name, Vec3{component(v, "x"), component(v, "y"), component(v, "z")}};
    case K::Vec4:
      v.onlyKeys({"x", "y", "z", "w"});
      return {kind, name,
              Vec4{component(v, "x"), component(v, "y"), component(v, "z"), component(v, "w")}};
  }
  return {kind, name, 0.0};
}

std::vector<ChainProp> readProps(const JsonAt& at) {
  std::vector<ChainProp> out;
  for (const auto& [kindName, values] : at.object()) {
    JsonAt group = at[kindName.c_str()];
    const PropKind* kind = nullptr;
    for (const PropKind& k : kPropKinds)
      if (kindName == k.name) kind = &k;
    if (!kind)
      group.fail("a value kind: \"Float\", \"Int\", \"Tex\", \"Vec2\", \"Vec3\" or \"Vec4\"");
    for (const auto& [name, v] : group.object())
      out.push_back(readProp(kind->kind, name, group[name.c_str()]));
  }
  return out;
}

int side(const JsonAt& at) {
  const double d = at.number();
  if (d != std::floor(d) || d < 1 || d > kMaxImageSide)
    at.fail("a whole number of pixels from 1 to 16384");
  return static_cast<int>(d);
}

ChainPass readPass(const JsonAt& at, bool allowGroup) {
  at.onlyKeys({"entityName", "visible", "input", "output", "outputSize", "renderTextureType",
               "RTShare", "materialProp", "subLink", "subLinkName", "subLinkInput"});
  ChainPass p;
  if (auto sub = at.opt("subLink")) {
    if (!allowGroup) sub->fail("a pass entry (groups are flattened one level only)");
    std::vector<ChainPass> members;
    for (std::size_t i = 0, n = sub->arraySize(); i < n; ++i)
      members.push_back(readPass(sub->at(i), false));
    p.subLink = std::move(members);
    if (auto name = at.opt("subLinkName")) p.subLinkName = name->text();
    if (auto in = at.opt("subLinkInput")) p.subLinkInput = readSources(*in);
    return p;
  }
  p.entityName = at["entityName"].text();
  p.visible = at["visible"].boolean();
  if (auto in = at.opt("input")) p.input = readSources(*in);
  if (auto out = at.opt("output")) p.output = out->text();
  if (auto size = at.opt("outputSize")) {
    size->onlyKeys({"width", "height"});
    p.outputSize = ChainSize{side((*size)["width"]), side((*size)["height"])};
  }
  if (auto type = at.opt("renderTextureType")) p.renderTextureType = type->text();
  if (auto share = at.opt("RTShare")) p.RTShare = share->boolean();
  if (auto props = at.opt("materialProp")) p.materialProp = readProps(*props);
  return p;
}

}  // namespace

ChainDescription readChainDescription(const JsonAt& top) {
  top.onlyKeys({"link", "isUseRTShare"});
  ChainDescription chain;
  JsonAt link = top["link"];
  for (std::size_t i = 0, n = link.arraySize(); i < n; ++i)
    chain.link.push_back(readPass(link.at(i), true));
  if (auto share = top.opt("isUseRTShare")) chain.isUseRTShare = share->boolean();
  return chain;
}

}  // namespace fxkit
