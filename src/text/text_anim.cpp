/*
 * Bends a text's characters along a quadratic curve and applies descriptor rules to single
 * characters. onStart() finds or makes the text component and keeps the characters as first laid
 * out in cached_. Each setCustomRules() pass, run at the start and at every seek, takes a copy of
 * the characters, resets it from that cache, applies curve() and trsc(), measures the result and
 * hands the copy back. Starting from the cache keeps offsets from adding up from one pass to the
 * next.
 */
#include "text/text_anim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/trace.h"
#include "foundation/number_text.h"
#include "foundation/value_lists.h"
#include "text/bezier.h"

namespace fxkit {

namespace {

constexpr std::string_view kLogTag = "curveScriptLog";
constexpr double kPi = 3.1415926;
constexpr double kMinBend = 0.01;
constexpr double kOffsetFactor = 0.4;

// A character descriptor: none (the character keeps its values) or all four parts.
struct Descriptor {
  bool empty = true;
  double tx = 0, ty = 0, rotation = 0, sx = 1, sy = 1;
  Vec4 color;
};

// The pointer leads into the map itself, so it holds only as long as the entry stays there; null
// when the key is missing.
const Value* entry(const ValueMap& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// No result means a malformed descriptor. An empty map is well formed and gives a descriptor that
// leaves its character alone; otherwise all four parts have to be present.
std::optional<Descriptor> descriptor(const Value& v) {
  const ValueMap* m = v.asMap();
  if (!m) return std::nullopt;
  Descriptor d;
  if (m->empty()) return d;
  // Each part a list of exactly as many finite numbers.
  auto numbers = [m](const char* key, std::span<double> out) {
    const Value* part = entry(*m, key);
    return part && finiteNumbers(*part, out);
  };
  double t[2], s[2], c[4];
  const Value* r = entry(*m, "rotation");
  auto rot = r ? r->asNumber() : std::nullopt;
  if (!numbers("translate", t) || !numbers("scale", s) || !numbers("color", c) || !rot || !std::isfinite(*rot))
    return std::nullopt;
  d.empty = false;
  d.tx = t[0];
  d.ty = t[1];
  d.rotation = *rot;
  d.sx = s[0];
  d.sy = s[1];
  d.color = {c[0], c[1], c[2], c[3]};
  return d;
}

// Position and rotation are added, scale is multiplied and colour is replaced. A character turned
// by 10 and scaled by 2 ends at 15 and 1 under a rotation of 5 and a scale of 0.5.
void trscSetChar(TextCharacter& ch, const Descriptor& d) {
  if (d.empty) return;
  ch.position.x += d.tx;
  ch.position.y += d.ty;
  ch.rotation.z += d.rotation;
  ch.scale = {d.sx * ch.scale.x, d.sy * ch.scale.y, ch.scale.z};
  ch.color = d.color;
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

const ClassInfo& TextAnim::classInfo() {
  static const ClassInfo info{
      .name = "TextAnim",
      .formB = FormBClass{kScriptComponentType,
                          {{.name = "sharedMaterial", .type = "Material"},
                           {.name = "anim_params", .type = "table"}},
                          {}},
      .takesNoKeys = true,
  };
  return info;
}

void TextAnim::bindFields(FieldBinder& b) {
  b("sharedMaterial", sharedMaterial);
  b("duration", duration);
}

void TextAnim::onStart(HostComponent& hc) {
  host_ = &hc;
  Entity* e = hc.entity();
  text_ = e->get<DistanceFieldText>();
  richText_ = e->get<PlainText>();
  // An entity with only a plain text gets a distance field text wrapped around it, since the
  // passes work on that type.
  if (!text_ && richText_) {
    text_ = e->add(std::make_unique<DistanceFieldText>());
    text_->wrap(richText_);
  }
  renderer_ = e->get<MeshRenderer>();
  // Makes the next seek() set up the renderer's materials again after a restart.
  first_ = true;
  if (!text_) return;
  if (richText_) {
    const std::string s = richText_->richString;
    richText_->richString = "";
    richText_->richString = s;
  }
  // Has to come before the cache is filled, so that the cache holds laid-out characters that no
  // rule has moved yet.
  text_->forceTypeSetting();
  cached_.clear();
  for (const auto& c : text_->characters())
    cached_.push_back({c.code, c.position, c.rotation, c.scale, c.color});
  setCustomRules();
}

// Sets or clears an override of the curve's parameters. A value that gives no number clears it,
// and curve() goes back to anim_params. Nothing is redrawn here: the change shows at the next
// pass. It may arrive before onStart(), when there is no host to log to.
void TextAnim::onSetProperty(std::string_view key, const Value& value) {
  std::optional<double>* field = key == "curveAngle"      ? &curveAngle
                                 : key == "offsetOnCurve" ? &offsetOnCurve
                                                          : nullptr;
  if (!field) return;
  *field = numberFromValue(value);
  if (host_)
    host_->log().info(kLogTag, std::string(key) + " " +
                                   (*field ? numberForMessage(**field) : std::string("nil")));
}

void TextAnim::seek(double) {
  if (renderer_) {
    // A renderer is found only in onStart(), which also sets host_, so host_ can be used here
    // without a test.
    if (first_) {
      std::vector<Material*> shared;
      if (!sharedMaterial.empty()) {
        if (Material* m = host_->scene().render().findMaterial(sharedMaterial))
          shared.push_back(m);
        else
          warnOnce("sharedMaterial \"" + sharedMaterial + "\" is no material of the package");
      }
      // With no name, or a name that is not found, the renderer's list becomes empty.
      renderer_->materials = std::move(shared);
      materials_ = renderer_->instanceMaterials;
      first_ = false;
    }
    // Puts back the instance materials taken at the first seek, so a list set by others in between
    // does not last.
    renderer_->instanceMaterials = materials_;
  }
  setCustomRules();
}

void TextAnim::clear() {
  if (renderer_) renderer_->materials.clear();
}

void TextAnim::setCustomRules() {
  if (!text_ || !host_) return;
  std::vector<TextCharacter> chars = text_->characters();
  // Read afresh at every pass: the controller keeps no copy of its parameters.
  const Value& params = host_->properties().get("anim_params");
  if (!params.isAbsent() && !params.asMap()) warnOnce("anim_params is not a map: no curve, no rules");
  if (const ValueMap* p = params.asMap(); p && !entry(*p, "curve") && !entry(*p, "trsc"))
    warnOnce("anim_params has neither \"curve\" nor \"trsc\": no curve, no rules");
  // The order matters. curve() works from the straight layout and overwrites the rotation, so
  // rules applied before it would lose theirs; the size is measured last, when the characters
  // stand where they will be shown.
  resetChars(chars);
  curve(chars, params);
  trsc(chars, params);
  updateTargetSize(chars);
  text_->targetSize = target_;
  text_->setCharacters(std::move(chars));
}

void TextAnim::resetChars(std::vector<TextCharacter>& chars) const {
  // Characters and cache are matched by index, so with different counts nothing is reset.
  if (chars.size() != cached_.size()) return;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    chars[i].position = cached_[i].position;
    chars[i].rotation = cached_[i].rotation;
    chars[i].scale = cached_[i].scale;
    chars[i].color = cached_[i].color;
  }
}

void TextAnim::curve(std::vector<TextCharacter>& chars, const Value& params) {
  const TextRect r = text_->rect;
  double intensity = 0, offset = 0;
  if (const ValueMap* p = params.asMap())
    if (const Value* c = entry(*p, "curve")) {
      const ValueMap* m = c->asMap();
      const Value* in = m ? entry(*m, "intensity") : nullptr;
      const Value* off = m ? entry(*m, "offset") : nullptr;
      // A missing number counts as 0, but one of the wrong type rejects the curve. That return
      // comes before the overrides are read, so they do not rescue a malformed "curve".
      auto num = [](const Value* v) { return v ? v->asNumber() : std::optional<double>(0.0); };
      auto i = num(in), o = num(off);
      if (!m || !i || !o || !std::isfinite(*i) || !std::isfinite(*o)) {
        warnOnce("anim_params.curve is not a map of the numbers \"intensity\" and \"offset\": no curve");
        return;
      }
      intensity = *i;
      offset = *o * kOffsetFactor;
    }
  // An override replaces the value from anim_params, and the offset is scaled alike: 0.5 becomes
  // 0.2.
  if (curveAngle) intensity = *curveAngle;
  if (offsetOnCurve) offset = *offsetOnCurve * kOffsetFactor;
  if (std::abs(intensity) < kMinBend) return;
  intensity = std::clamp(intensity, -1.0, 1.0);
  if (chars.empty()) return;
  const bool horizontal = text_->typesetting == Typesetting::Horizontal;
  const double span = horizontal ? r.width : r.height;
  // With no span the chord fraction is undefined: the characters stay straight.
  if (!(std::abs(span) > 0) || !std::isfinite(span)) return;

  Bezier bz;
  bool have = false;
  double length = 0;
  Vec2 mid;
  for (TextCharacter& ch : chars) {
    const Vec3 p = ch.position;
    const Vec2 p0 = horizontal ? Vec2{r.x, p.y} : Vec2{p.x, r.y};
    // The control point lies off the line by the text's span times the intensity. For a width of
    // 200 and an intensity of 0.5 it is 100 above the line, which puts the middle of the curve 50
    // above it.
    const Vec2 p1 = horizontal ? Vec2{r.width * offset, r.width * intensity + p.y}
                               : Vec2{r.height * intensity + p.x, r.height * offset};
    const Vec2 p2 = horizontal ? Vec2{r.x + r.width, p.y} : Vec2{p.x, r.y + r.height};
    // Characters of one line share its curve.
    if (!have || !(bz.P0 == p0 && bz.P1 == p1 && bz.P2 == p2)) {
      bz.init(p0, p1, p2);
      length = bz.L(1);
      mid = bz.point(0.5).point;
      have = true;
    }
    // The character's place as a fraction of the straight line becomes the same fraction of the
    // arc: one at a quarter of the width lands a quarter of the way along the curve. This keeps
    // the spacing even where the curve's parameter runs unevenly.
    const double u = horizontal ? (p.x - r.x) / r.width : (p.y - r.y) / r.height;
    const double t = bz.InvertL(u, length * u);
    const PointAndTangent pt = bz.point(t);
    double angle = std::atan(pt.tangent.y / pt.tangent.x);
    Vec3 pos = p, rot;
    if (horizontal) {
      pos.x = pt.point.x;
      // Half the rise of the middle is taken off, which centres the bend on the line: with a
      // middle 50 above it, the middle ends 25 above and the ends 25 below.
      pos.y = pt.point.y - (mid.y - p.y) / 2;
      rot = {0, 0, angle * 180 / kPi};
    } else {
      // atan gives -90 to 90 degrees. Shifting the negative half makes the angle run from 0 to 180
      // up the column, and taking 90 off leaves an upright character at 0: a tangent of (-1, 1)
      // gives -45, then 135, then a tilt of 45.
      if (angle < 0) angle += kPi;
      pos.x = pt.point.x - (mid.x - p.x) / 2;
      pos.y = pt.point.y;
      rot = {0, 0, angle * 180 / kPi - 90};
    }
    // A degenerate arc (a cusp) gives no point: that character stays where it was.
    if (!finite(Vec2{pos.x, pos.y}) || !std::isfinite(rot.z)) continue;
    ch.position = pos;
    ch.rotation = rot;
  }
}

// Applies the begin list from the front, the end list from the back and the loop list, repeated,
// to what is left between. The lists are parsed in full before a character is touched, so one bad
// descriptor drops all the rules rather than half of them.
void TextAnim::trsc(std::vector<TextCharacter>& chars, const Value& params) {
  const ValueMap* p = params.asMap();
  const Value* t = p ? entry(*p, "trsc") : nullptr;
  if (chars.empty() || !t) return;
  const ValueMap* m = t->asMap();
  std::array<std::vector<Descriptor>, 3> lists;  // begin, loop, end
  constexpr std::array<std::string_view, 3> kKeys{"desc_begin", "desc_loop", "desc_end"};
  // m doubles as the sign of valid input: setting it to null ends both loops and leads to the
  // warning. A missing list is no error and stays empty.
  for (std::size_t k = 0; m && k < kKeys.size(); ++k) {
    const Value* v = entry(*m, kKeys[k]);
    if (!v) continue;
    const ValueList* l = v->asList();
    if (!l) {
      m = nullptr;
      break;
    }
    for (const Value& d : *l) {
      auto parsed = descriptor(d);
      if (!parsed) {
        m = nullptr;
        break;
      }
      lists[k].push_back(*parsed);
    }
  }
  if (!m) {
    warnOnce("anim_params.trsc is not a map of descriptor lists (each descriptor empty or with "
             "\"translate\", \"rotation\", \"scale\" and \"color\"): no rules");
    return;
  }
  const auto& begin = lists[0];
  const auto& loop = lists[1];
  const auto& end = lists[2];
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(chars.size());
  auto newline = [&](std::ptrdiff_t i) { return chars[static_cast<std::size_t>(i)].code == "\n"; };
  auto apply = [&](std::ptrdiff_t i, const Descriptor& d) {
    trscSetChar(chars[static_cast<std::size_t>(i)], d);
  };

  // For "ab\ncde" with one begin, one end and two loop descriptors, "a" takes begin[0], "e" takes
  // end[0], and "b", "c", "d" take loop[0], loop[1], loop[0]. A newline is passed over without
  // using up a descriptor.
  std::ptrdiff_t i = 0;
  for (std::size_t j = 0; i < n && j < begin.size(); ++i) {
    if (newline(i)) continue;
    apply(i, begin[j++]);
  }
  const std::ptrdiff_t firstLeft = i;
  i = n - 1;
  // The first end descriptor goes to the last character, the second to the one before it. The
  // bound keeps the end list off characters the begin list has used, so in a short text the begin
  // list wins.
  for (std::size_t j = 0; i >= firstLeft && j < end.size(); --i) {
    if (newline(i)) continue;
    apply(i, end[j++]);
  }
  const std::ptrdiff_t lastLeft = i;
  if (loop.empty()) return;
  std::size_t j = 0;
  for (std::ptrdiff_t k = firstLeft; k <= lastLeft; ++k) {
    if (newline(k)) continue;
    apply(k, loop[j]);
    j = (j + 1) % loop.size();
  }
}

// Widens the text's rectangle to hold each character's scaled box, then makes it symmetric about
// its old centre by taking the larger reach on each axis. A rectangle from -50 to 50 with a
// character reaching 80 becomes -80 to 80, so the centre stays put.
void TextAnim::updateTargetSize(const std::vector<TextCharacter>& chars) {
  const TextRect r = text_->rect;
  const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  double minX = r.x, maxX = r.x + r.width, minY = r.y, maxY = r.y + r.height;
  for (const auto& ch : chars) {
    const double x = ch.position.x + cx, y = ch.position.y + cy;
    const double hx = 0.5 * ch.scale.x * ch.width, hy = 0.5 * ch.scale.y * ch.height;
    minX = std::min(minX, x - hx);
    maxX = std::max(maxX, x + hx);
    minY = std::min(minY, y - hy);
    maxY = std::max(maxY, y + hy);
  }
  const double dx = std::max(cx - minX, maxX - cx), dy = std::max(cy - minY, maxY - cy);
  target_ = {cx - dx, cy - dy, 2 * dx, 2 * dy};
}

void TextAnim::warnOnce(const std::string& message) {
  // Passes run at every seek, so a message already in the set is not logged again. Without a host
  // it is not recorded either, and can still be given later.
  if (!host_ || !warned_.insert(message).second) return;
  host_->log().warning(kLogTag, message);
}

}  // namespace fxkit
