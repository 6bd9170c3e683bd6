/*
 * Curved text is checked by loading a one-entity package with chosen JSON, seeking to 0 and
 * comparing the characters' positions, rotations, scales and colours. Expected values come from
 * arithmetic on 40-unit glyphs, from a Bezier built directly, or from a second text given the
 * equivalent settings. Settings arrive by two routes, the package's stored `anim_params` and the
 * host's onSetProperty, and several tests pit one against the other. `seek()` returns a reference
 * to the component's live characters, so a test that needs an earlier state must copy it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text/bezier.h"
#include "text_fixture.h"

namespace fxkit {
namespace {

using test::CurvedText;

// Five glyphs 40 wide: the rectangle is [-100, -20, 200, 40], centred on the origin.
constexpr const char* kFive = R"("text": "ABCDE")";

// The result is the host's whole properties object. `std::to_string` writes six decimals, enough
// for the values used here: 0.5 becomes 0.500000.
std::string curve(double intensity, double offset = 0) {
  return R"({"anim_params": {"curve": {"intensity": )" + std::to_string(intensity) +
         R"(, "offset": )" + std::to_string(offset) + "}}}";
}

// Zero is compared exactly, and only y and the z rotation count, so this suits one horizontal line
// whose baseline is y 0. An empty list counts as straight.
bool straight(const std::vector<TextCharacter>& chars) {
  for (const auto& c : chars)
    if (c.position.y != 0 || c.rotation.z != 0) return false;
  return true;
}

// There is no tolerance: both sides are expected to go through the same arithmetic and agree to
// the last bit. The sizes are compared first so that the index stays within both lists.
bool sameCharacters(const std::vector<TextCharacter>& a, const std::vector<TextCharacter>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].position != b[i].position || a[i].rotation != b[i].rotation ||
        a[i].scale != b[i].scale || a[i].color != b[i].color)
      return false;
  return true;
}

TEST(Bezier, ArcLengthMatchesTheSummedChordsAndInvertsIt) {
  Bezier b;
  b.init({-100, 0}, {30, 80}, {100, 0});
  double sum = 0;
  Vec2 last = b.point(0).point;
  // Chords never exceed the arc they span, so the sum nears the true length from below; 10000 of
  // them bring it within the 1e-3 allowed.
  for (int i = 1; i <= 10000; ++i) {
    const Vec2 p = b.point(i / 10000.0).point;
    sum += std::hypot(p.x - last.x, p.y - last.y);
    last = p;
  }
  EXPECT_NEAR(b.L(1), sum, 1e-3);
  // A round trip: the length at the parameter found for a fraction of the arc must be that
  // fraction of the length again, to within 0.05.
  for (double u : {0.1, 0.5, 0.9}) EXPECT_NEAR(b.L(b.InvertL(u, b.L(1) * u)), b.L(1) * u, 0.05);
  // The factor 2 belongs to the derivative of a quadratic curve; `tangent` leaves it out, while
  // `_s` includes it.
  EXPECT_NEAR(b._s(0.5), std::hypot(b.point(0.5).tangent.x, b.point(0.5).tangent.y) * 2, 1e-9);
}

TEST(CurvedText, BendsFromASizeOfOneHundredthBothSides) {
  struct Case {
    double intensity;
    bool bent;
  };
  // The threshold is inclusive: 0.01 bends and 0.0099 does not, with either sign.
  for (const Case& c : {Case{0.0099, false}, Case{-0.0099, false}, Case{0.01, true},
                        Case{-0.01, true}, Case{0, false}}) {
    // A begin rule applies whether or not the text bends.
    CurvedText t(kFive, R"({"anim_params": {"curve": {"intensity": )" + std::to_string(c.intensity) +
                            R"(}, "trsc": {"desc_begin": [{"translate": [0, 7], "rotation": 3,
                              "scale": [1, 1], "color": [1, 1, 1, 1]}]}}})");
    const auto& chars = t.seek();
    SCOPED_TRACE(c.intensity);
    // The one begin descriptor reaches only the first character, so any height of the last one
    // comes from the bend alone.
    EXPECT_EQ(chars[4].position.y != 0, c.bent);
    if (!c.bent) {
      EXPECT_EQ(chars[0].position.y, 7);
      EXPECT_EQ(chars[0].rotation.z, 3);
    }
  }
}

TEST(CurvedText, ClampsTheBendToOneEitherWay) {
  struct Case {
    double given, as;
  };
  // The reference text is given the limit itself, so 1.5 must place every character just where 1
  // does, and -3 where -1 does.
  for (const Case& c : {Case{1.5, 1}, Case{-3, -1}}) {
    CurvedText over(kFive, curve(c.given)), at(kFive, curve(c.as));
    EXPECT_TRUE(sameCharacters(over.seek(), at.seek())) << c.given;
  }
}

TEST(CurvedText, TheMiddleCharacterRisesByAQuarterOfTheWidthTimesTheBend) {
  struct Case {
    const char* text;
    double intensity;
    bool horizontal;
  };
  // Vertical: five glyphs 40 high, a rectangle 200 high; the column moves sideways.
  for (const Case& c : {Case{kFive, 0.5, true}, Case{kFive, -0.8, true},
                        Case{R"("text": "ABCDE", "typesetting": "vertical")", 0.5, false}}) {
    CurvedText t(c.text, curve(c.intensity));
    // Of five glyphs the third is centred on the origin, so with no offset it sits at the top of
    // the arc, where the tangent runs along the text and the rotation is zero. A bend of 0.5 over
    // 200 gives 200 * 0.5 / 4 = 25; -0.8 gives -40, below the line.
    const TextCharacter& mid = t.seek()[2];
    SCOPED_TRACE(c.text);
    // Degrees come from the rounded pi 3.1415926, so a vertical 90 is off by about 1.5e-6.
    EXPECT_NEAR(mid.rotation.z, 0, 1e-5);
    if (c.horizontal) {
      EXPECT_NEAR(mid.position.x, 0, 1e-6);
      EXPECT_NEAR(mid.position.y, 200 * c.intensity / 4, 1e-6);
    } else {
      EXPECT_NEAR(mid.position.y, 0, 1e-6);
      EXPECT_NEAR(mid.position.x, 200 * c.intensity / 4, 1e-6);
    }
  }
}

TEST(CurvedText, OffsetOfOnePlacesTheControlPointAtFourTenthsOfTheWidth) {
  // The last character's place on the arc, computed from the control point directly.
  Bezier b;
  b.init({-100, 0}, {0.4 * 200, 0.5 * 200}, {100, 0});
  // The last glyph's centre is at x 80, which is 180 from the left edge of a rectangle 200 wide:
  // nine tenths of the way. Characters are spaced by arc length, so that fraction is turned into a
  // curve parameter by InvertL rather than used as one.
  const double u = 180.0 / 200;
  const PointAndTangent p = b.point(b.InvertL(u, b.L(1) * u));
  CurvedText params(kFive, curve(0.5, 1));
  CurvedText host(kFive, curve(0.5, 0));
  // The host's offset replaces the 0 stored in the package, and must give the same characters as
  // an offset of 1 stored there.
  host.anim().onSetProperty("offsetOnCurve", Value(1.0));
  EXPECT_NEAR(params.seek()[4].position.x, p.point.x, 1e-9);
  EXPECT_TRUE(sameCharacters(params.seek(), host.seek()));
}

TEST(CurvedText, TheHostsBendWinsEvenAtZero) {
  CurvedText t(kFive, curve(0.8));
  // Zero is a setting like any other here: it must override the package's 0.8 rather than read as
  // "not set".
  t.anim().onSetProperty("curveAngle", Value(0.0));
  // Takes effect at the next seek, not before.
  EXPECT_FALSE(straight(t.text().characters()));
  EXPECT_TRUE(straight(t.seek()));
  // A string holding a number is accepted as that number.
  t.anim().onSetProperty("curveAngle", Value("0.3"));
  CurvedText ref(kFive, curve(0.3));
  EXPECT_TRUE(sameCharacters(t.seek(), ref.seek()));
  // Not a number: the setting is absent again, and the package's bend holds.
  t.anim().onSetProperty("curveAngle", Value(true));
  CurvedText package(kFive, curve(0.8));
  EXPECT_TRUE(sameCharacters(t.seek(), package.seek()));
}

TEST(CurvedText, TwoSeeksGiveTheCharactersOfOne) {
  // The text has a line break, a bend, an offset and a loop rule whose factors are not 1, so a
  // seek that started from the last result instead of the plain layout would show up as doubled
  // movement or scale.
  CurvedText t(R"("text": "AB\nCDE")", R"({"anim_params": {"curve": {"intensity": 0.6, "offset": 0.3},
      "trsc": {"desc_loop": [{"translate": [1, 2], "rotation": 5, "scale": [2, 0.5], "color": [1, 0, 0, 1]}]}}})");
  // A copy, not a reference: the next seek may rewrite the live characters, and the comparison
  // would then be of a list with itself.
  const std::vector<TextCharacter> once = t.seek();
  const TextRect rect = t.text().rect;
  EXPECT_TRUE(sameCharacters(once, t.seek()));
  EXPECT_EQ(t.text().rect, rect);
}

TEST(CurvedText, BeginEndAndLoopRulesSkipLineBreaks) {
  // Each descriptor moves its character up by a number of its own.
  auto d = [](int n) {
    return R"({"translate": [0, )" + std::to_string(n) +
           R"(], "rotation": 0, "scale": [1, 1], "color": [1, 1, 1, 1]})";
  };
  const std::string rules = R"({"anim_params": {"trsc": {"desc_begin": [)" + d(1) + "," + d(2) +
                            R"(], "desc_end": [)" + d(5) + R"(], "desc_loop": [)" + d(3) + "," +
                            d(4) + "]}}}";
  struct Case {
    const char* text;
    std::vector<double> rise;  // per character
  };
  // Begin descriptors are dealt out from the front, the end one goes to the last character, and
  // the loop ones repeat between them. In ABCDEFG that is 1, 2, then 3, 4, 3, 4, then 5. In AB the
  // begin rules take both characters and the end rule finds none left. A line break keeps its
  // place in the list with a rise of 0 but uses up no descriptor.
  for (const Case& c : {Case{kFive, {1, 2, 3, 4, 5}},
                        Case{R"("text": "AB\nCDE")", {1, 2, 0, 3, 4, 5}},
                        Case{R"("text": "A\nBCDE")", {1, 0, 2, 3, 4, 5}},
                        Case{R"("text": "AB")", {1, 2}},
                        Case{R"("text": "ABCDEFG")", {1, 2, 3, 4, 3, 4, 5}}}) {
    // The plain text gives each character's height before the rules, which differs between the
    // lines of a broken text, so the subtraction leaves only the rise.
    CurvedText t(c.text, rules), plain(c.text, "{}");
    const auto& chars = t.seek();
    const auto& base = plain.seek();
    SCOPED_TRACE(c.text);
    ASSERT_EQ(chars.size(), c.rise.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
      EXPECT_EQ(chars[i].position.y - base[i].position.y, c.rise[i]) << i;
  }
}

TEST(CurvedText, ScaleMultipliesColourReplacesAndTheTargetGrowsAroundTheRectangle) {
  CurvedText t(R"("text": "A")", R"({"anim_params": {"trsc": {"desc_begin": [
      {"translate": [10, 0], "rotation": 0, "scale": [2, 3], "color": [0.5, 0.25, 0, 1]}]}}})");
  const TextCharacter& a = t.seek()[0];
  EXPECT_EQ(a.scale, (Vec3{2, 3, 1}));
  EXPECT_EQ(a.color, (Vec4{0.5, 0.25, 0, 1}));
  // The glyph (40 square) at x 10, scaled 2 by 3: reaches x 50 and y 60 from the centre.
  EXPECT_EQ(t.anim().targetSize(), (TextRect{-50, -60, 100, 120}));
  EXPECT_EQ(t.text().rect, (TextRect{-20, -20, 40, 40}));
  ASSERT_TRUE(t.text().targetSize);
  EXPECT_EQ(*t.text().targetSize, t.anim().targetSize());
}

TEST(CurvedText, ARectangleWithoutSpanLeavesTheCharactersStraightAndFinite) {
  // The zero lies along the writing direction, width for horizontal and height for vertical, where
  // a character's fraction of the span would be a division by zero.
  for (const char* text : {R"("text": "ABC", "rect": [0, 0, 0, 40])",
                           R"("text": "ABC", "typesetting": "vertical", "rect": [0, 0, 40, 0])"}) {
    CurvedText t(text, curve(0.7, 1));
    SCOPED_TRACE(text);
    for (const auto& c : t.seek()) {
      EXPECT_EQ(c.rotation.z, 0);
      EXPECT_TRUE(std::isfinite(c.position.x) && std::isfinite(c.position.y));
    }
  }
}

TEST(CurvedText, AMalformedStepDoesNothingWithOneWarningAndTheOtherStillRuns) {
  const std::string rule = R"({"translate": [0, 7], "rotation": 0, "scale": [1, 1], "color": [1, 1, 1, 1]})";
  struct Case {
    std::string params;
    bool bent, ruled;
  };
  // In turn: parameters that are no object, an object with neither known step, a curve with an
  // unusable number, a descriptor lacking its other fields, and an end list that is no list. Only
  // the step at fault drops out.
  for (const Case& c : {
           Case{R"({"anim_params": 3})", false, false},
           Case{R"({"anim_params": {"bend": 0.5}})", false, false},
           Case{R"({"anim_params": {"curve": {"intensity": "much"}, "trsc": {"desc_begin": [)" + rule + "]}}}",
                false, true},
           Case{R"({"anim_params": {"curve": {"intensity": 0.5}, "trsc": {"desc_begin": [{"translate": [0, 7]}]}}})",
                true, false},
           Case{R"({"anim_params": {"curve": {"intensity": 0.5}, "trsc": {"desc_end": 4}}})", true, false},
       }) {
    CurvedText t(kFive, c.params), plain(kFive, "{}");
    // The extra seek is deliberate: a warning given at each seek would be counted twice below.
    t.seek();
    const auto& chars = t.seek();
    SCOPED_TRACE(c.params);
    EXPECT_EQ(chars[4].position.y != 0, c.bent);
    // The rule is measured only on unbent text, because the bend would also change the first
    // character's height.
    if (!c.bent) {
      EXPECT_EQ(chars[0].position.y - plain.seek()[0].position.y, c.ruled ? 7 : 0);
    }
    int warnings = 0;
    for (const auto& line : t.fx.log.records) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
  }
}

TEST(CurvedText, WrapsAPlainTextAndInstallsItsSharedMaterialOnTheFirstSeek) {
  // Even with `distanceField` off, the entity must end up with a DistanceFieldText, which the
  // fixture and the controller work on.
  CurvedText t(R"("text": "AB", "distanceField": false)", R"({"sharedMaterial": "curved"})");
  ASSERT_NE(t.entity().get<DistanceFieldText>(), nullptr);
  EXPECT_EQ(t.text().characters().size(), 2u);
  auto* r = t.entity().get<MeshRenderer>();
  EXPECT_EQ(r->materials[0]->name(), "plain");
  t.seek();
  // The shared material replaces the renderer's list instead of joining it, and clear() leaves
  // that list empty.
  ASSERT_EQ(r->materials.size(), 1u);
  EXPECT_EQ(r->materials[0]->name(), "curved");
  t.anim().clear();
  EXPECT_TRUE(r->materials.empty());
}

}  // namespace
}  // namespace fxkit
