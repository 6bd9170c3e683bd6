#pragma once
// The engine's text components: a plain text component holding the rich string, and the
// distance-field text component that lays it out as characters. The stand-in typesetter gives
// every glyph the same advance (docs/packages.md, "Text"). Writing the character list back is
// one trace line, {"op": "characters"}, with every character's code and transform.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/linalg.h"
#include "engine/component.h"

namespace fxkit {

struct TextCharacter {
  std::string code;  // one character, as UTF-8
  Vec3 position;     // its centre, in the text's local coordinates
  Vec3 rotation;     // Euler degrees; only z turns a glyph
  Vec3 scale{1, 1, 1};
  Vec4 color{1, 1, 1, 1};
  double width = 0;  // the glyph's size
  double height = 0;
};

struct TextRect {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TextRect&, const TextRect&) = default;
};

enum class Typesetting { Horizontal, Vertical };

class PlainText : public Component {
 public:
  PlainText() : Component(ComponentKind::Text) {}
  std::string richString;
};

class DistanceFieldText : public Component {
 public:
  DistanceFieldText() : Component(ComponentKind::Text) {}

  // Lays the wrapped plain text out (or, wrapping none, keeps the characters it has).
  void wrap(PlainText* plain) { plain_ = plain; }
  PlainText* wrapped() const { return plain_; }
  void forceTypeSetting();

  const std::vector<TextCharacter>& characters() const { return chars_; }
  // Replaces the list whole and traces it. A character with a value that is not finite keeps
  // its old values (one warning).
  void setCharacters(std::vector<TextCharacter> chars);

  // The glyph size every character gets, and the rectangle the layout fills. A rectangle set
  // by the package is kept by forceTypeSetting; otherwise the layout sizes it, centred on 0.
  Vec2 glyph{40, 40};
  TextRect rect;
  bool rectGiven = false;
  Typesetting typesetting = Typesetting::Horizontal;
  // The rectangle that holds the transformed characters, as the controller that placed them
  // computed it; reported with the characters, and never replaces `rect`.
  std::optional<TextRect> targetSize;
  // Opacity of the whole text, as the tween system sets it.
  double alpha = 1.0;

 private:
  PlainText* plain_ = nullptr;
  std::vector<TextCharacter> chars_;
};

// The characters of UTF-8 text, one string each; a byte that starts no valid sequence stands
// alone.
std::vector<std::string> utf8Characters(std::string_view text);

}  // namespace fxkit
