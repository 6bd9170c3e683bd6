/*
 * Adds the "orraTree" section to a catalog as a pair of functions: describeTrees builds JSON from
 * the scene, and printTrees turns that JSON into indented text. The builder looks for host
 * components whose `orraEffectRoot` holds an entity reference and walks down from the entity so
 * named. The JSON is all that passes between the halves, so a key renamed in one must be renamed
 * in the other.
 */
#include "compositing/OrraFamily/orra_section.h"

#include "compositing/OrraFamily/orra_object_extension.h"
#include "foundation/class_description.h"

namespace fxkit {

namespace {

constexpr const char* kSection = "orraTree";

Json cameraJson(const Entity& e, const Camera& c) {
  return {{"entity", e.name()}, {"renderOrder", c.renderOrder}, {"layerMask", valueToJson(maskValue(c.layerMask))}};
}

// A node: an entity with a host component; its children that are nodes or cameras, in order.
Json nodeJson(const Entity& e, int depth) {
  // The root of a tree may have no host component, as only children are tested for one, so hc is
  // checked at each use.
  const HostComponent* hc = hostOf(&e);
  Json n{{"entity", e.name()}};
  if (hc && hc->script()) n["class"] = hc->script()->className;
  for (std::string_view f : {kOrraTypeField, kOrraPingPongField})
    if (const std::string* s = hc ? hc->properties().get(f).asText() : nullptr) n[std::string(f)] = *s;
  Json cameras = Json::array(), children = Json::array();
  for (const Entity* c : e.children()) {
    // The camera test comes first: an entity with both a camera and a host component is listed as
    // a camera, and its own children are not walked. Nodes nest to depth 64 at most, which bounds
    // the recursion.
    if (const Camera* cam = cameraOf(c))
      cameras.push_back(cameraJson(*c, *cam));
    else if (hostOf(c) && depth < 64)
      children.push_back(nodeJson(*c, depth + 1));
  }
  if (!cameras.empty()) n["cameras"] = cameras;
  if (!children.empty()) n["children"] = children;
  return n;
}

Json describeTrees(EffectContext& fx) {
  Json trees = Json::array();
  for (const Entity* e : fx.scene().entities()) {
    const HostComponent* hc = hostOf(e);
    const EntityRef* root = hc ? hc->properties().get("orraEffectRoot").asEntity() : nullptr;
    if (!root) continue;
    Json t{{"manager", e->name()}, {"root", root->name}};
    // The root is looked up by name. When nothing matches, "tree" is left out, and printTrees
    // reports that instead of a node.
    if (const Entity* r = fx.scene().find(root->name)) t["tree"] = nodeJson(*r, 0);
    trees.push_back(t);
  }
  if (trees.empty()) return nullptr;
  return trees;
}

void printNode(const Json& n, std::ostream& out, const std::string& indent) {
  out << indent << "node \"" << shownText(n["entity"]) << "\"";
  if (n.contains("class")) out << " " << shownText(n["class"]);
  // These names must equal the ones nodeJson takes from its two field constants, or the values
  // vanish from the text without an error.
  for (const char* f : {"__orra_type", "__orra_rt_pingpong_type"})
    if (n.contains(f)) out << " " << f << "=" << shownText(n[f]);
  out << "\n";
  if (n.contains("cameras"))
    for (const Json& c : n["cameras"])
      out << indent << "  camera \"" << shownText(c["entity"]) << "\" renderOrder " << c["renderOrder"].dump()
          << " layerMask " << shownJson(c["layerMask"]) << "\n";
  if (n.contains("children"))
    for (const Json& c : n["children"]) printNode(c, out, indent + "  ");
}

void printTrees(const Json& trees, std::ostream& out) {
  for (const Json& t : trees) {
    out << "  orra tree of \"" << shownText(t["manager"]) << "\" from root \"" << shownText(t["root"]) << "\"";
    if (!t.contains("tree")) {
      out << ": no such entity\n";
      continue;
    }
    out << "\n";
    printNode(t["tree"], out, "    ");
  }
}

}  // namespace

void addOrraTreeSection(Catalog& catalog) { catalog.addDescription(kSection, {{}, describeTrees, printTrees}); }

}  // namespace fxkit
