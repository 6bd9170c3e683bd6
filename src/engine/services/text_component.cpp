/*
 * Splits UTF-8 text into characters, lays them out in a grid of equal cells and takes an edited
 * list back. forceTypeSetting reads the wrapped plain text, sizes rect unless one was given, and
 * replaces chars_. setCharacters replaces the same list with the caller's, falls back on the old
 * entries where a number is not finite, and traces the result. Edits therefore come after a
 * layout, since the next layout of a wrapped text discards them.
 */
#include "engine/services/text_component.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/scene.h"

namespace fxkit {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
// One bad component condemns the whole character; width and height are not tested.
bool finite(const TextCharacter& c) {
  return finite(c.position) && finite(c.rotation) && finite(c.scale) && finite(c.color);
}

Value vec(const Vec3& v) { return ValueList{v.x, v.y, v.z}; }

}  // namespace

std::vector<std::string> utf8Characters(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so two bytes. A
    // continuation byte in lead position matches no pattern and counts as one.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text becomes single bytes, which also keeps the check
    // below inside the text.
    if (i + n > text.size()) n = 1;
    // Setting n to 1 also ends this loop, and the bytes after the lead are then read afresh.
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

void DistanceFieldText::forceTypeSetting() {
  if (!plain_) return;
  const std::vector<std::string> codes = utf8Characters(plain_->richString);
  // Lines (columns, vertical) and the place of each character in its line.
  std::size_t lines = 1, longest = 0, run = 0;
  for (const auto& c : codes) {
    if (c == "\n") {
      // For "ab\ncd" the first line counts 3 and the second 2, so horizontal 40 by 40 glyphs give
      // a rect of -60, -40, 120, 80.
      longest = std::max(longest, run + 1);  // the newline sits where the next glyph would
      run = 0;
      ++lines;
    } else {
      ++run;
    }
  }
  longest = std::max(longest, run);
  const bool horizontal = typesetting == Typesetting::Horizontal;
  if (!rectGiven) {
    const double along = static_cast<double>(longest) * (horizontal ? glyph.x : glyph.y);
    const double across = static_cast<double>(lines) * (horizontal ? glyph.y : glyph.x);
    const double w = horizontal ? along : across, h = horizontal ? across : along;
    rect = {-w / 2, -h / 2, w, h};
  }
  std::vector<TextCharacter> out;
  out.reserve(codes.size());
  std::size_t line = 0, index = 0;
  for (const auto& code : codes) {
    TextCharacter ch;
    ch.code = code;
    ch.width = glyph.x;
    ch.height = glyph.y;
    // The half steps put the position at the cell's centre: in that rect the first character lands
    // at x = -40, y = 20.
    const double i = static_cast<double>(index) + 0.5, k = static_cast<double>(line) + 0.5;
    // Lines run top to bottom; vertical columns run right to left, each top to bottom.
    if (horizontal)
      ch.position = {rect.x + i * glyph.x, rect.y + rect.height - k * glyph.y, 0};
    else
      ch.position = {rect.x + rect.width - k * glyph.x, rect.y + rect.height - i * glyph.y, 0};
    out.push_back(std::move(ch));
    if (code == "\n") {
      ++line;
      index = 0;
    } else {
      ++index;
    }
  }
  chars_ = std::move(out);
}

void DistanceFieldText::setCharacters(std::vector<TextCharacter> chars) {
  Entity* e = entity();
  TraceHub* hub = e && e->scene() ? &e->scene()->trace() : nullptr;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (finite(chars[i])) continue;
    if (hub)
      hub->droppedNonFinite("text of entity \"" + (e ? e->name() : std::string()) + "\"",
                            "characters[" + std::to_string(i) + "]", "nan");
    // The old entry is taken by index and whole, its code and size included. Past the old list's
    // end only the new code survives, with default values for the rest.
    if (i < chars_.size()) {
      chars[i] = chars_[i];
    } else {
      TextCharacter plain;
      plain.code = chars[i].code;
      chars[i] = plain;
    }
  }
  chars_ = std::move(chars);
  // The list is already stored here, so tracing has no effect on it. A non-null hub also implies a
  // non-null entity, which the record relies on.
  if (!hub || !hub->wants(TraceOp::Characters)) return;
  ValueList list;
  list.reserve(chars_.size());
  for (const auto& c : chars_)
    list.emplace_back(ValueMap{{"code", c.code},
                               {"position", vec(c.position)},
                               {"rotation", vec(c.rotation)},
                               {"scale", vec(c.scale)}});
  TraceRecord r{"characters", {}};
  r.add("entity", e->name()).add("characters", std::move(list));
  if (targetSize)
    r.add("targetSize", ValueList{targetSize->x, targetSize->y, targetSize->width, targetSize->height});
  hub->emit(r);
}

}  // namespace fxkit
