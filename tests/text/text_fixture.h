#pragma once
// A package of one text entity run by curved text, written by the test.
#include <string>

#include "engine/services/text_component.h"
#include "foundation/host_component.h"
#include "support/effect_fixture.h"
#include "support/temp_dir.h"
#include "text/text_anim.h"

namespace fxkit::test {

// `text` is the "text" component's JSON after its type; `properties` the host's stored values.
inline std::string curvedTextPackage(const std::string& text, const std::string& properties) {
  return R"({"modules": {"scripts/TextAnim.lua": "text/curved-text"},
    "materials": [{"name": "plain", "shader": "text_sdf"}, {"name": "curved", "shader": "text_sdf"}],
    "entities": [{"name": "T", "components": [
      {"type": "text", )" + text + R"(},
      {"type": "meshRenderer", "materials": ["plain"]},
      {"type": "host", "module": "scripts/TextAnim.lua", "class": "TextAnim",
       "properties": )" + properties + R"(}]}]})";
}

struct CurvedText {
  CurvedText(const std::string& text, const std::string& properties)
      : path(dir.write("p/package.json", curvedTextPackage(text, properties)).parent_path()),
        fx(path) {}
  Entity& entity() { return *fx.scene().find("T"); }
  DistanceFieldText& text() { return *entity().get<DistanceFieldText>(); }
  TextAnim& anim() { return *dynamic_cast<TextAnim*>(controllerOf(&entity())); }
  HostComponent& host() { return *entity().get<HostComponent>(); }
  const std::vector<TextCharacter>& seek() {
    fx.fx->seek(0);
    return text().characters();
  }
  TempDir dir;
  std::filesystem::path path;
  Effect fx;
};

}  // namespace fxkit::test
