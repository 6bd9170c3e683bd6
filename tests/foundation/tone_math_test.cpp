/*
 * Checks the tone curve helpers and the parsing of numbers from text. Expected values are either
 * stated numbers or recomputed in the test from the formula, and exact comparison is kept for
 * results that must match to the last bit.
 */
#include "foundation/tone_math.h"

#include <gtest/gtest.h>

#include "foundation/number_text.h"

namespace fxkit {
namespace {

TEST(ToneMath, ContrastSigmoid) {
  struct Case {
    double slider, contrast, xFactor;
  };
  // The contrast is not symmetric about 1: slider 1 adds 0.6, while slider -1 takes away only 0.4.
  for (const Case& c : {Case{-1, 0.6, 1.7728}, Case{0.5, 1.3, 6.1102}, Case{1, 1.6, 10.8076}}) {
    const double k = contrastParameter(c.slider);
    EXPECT_DOUBLE_EQ(k, c.contrast) << c.slider;
    EXPECT_NEAR(contrastSigmoid(k).xFactor, c.xFactor, 5e-5) << c.slider;
  }
  const ContrastSigmoid s = contrastSigmoid(1.6);
  // A sigmoid's slope is factor × s × (1 - s), here 10.8076 × 0.5 × 0.5 = 2.7019.
  EXPECT_NEAR(s.pivotSlope, 2.7019, 5e-5);
  EXPECT_DOUBLE_EQ(s.pivotSlope, s.xFactor * 0.25);  // the sigmoid is 0.5 at the pivot
  // The differences bring the curve to 0 at 0 and 1 at 1: y(0) + leftDiff = 0.
  const double s0 = 1 / (1 + std::exp(s.xFactor * kContrastPivot));
  EXPECT_NEAR(s0 + kContrastPivot - 0.5 + s.leftDiff, 0, 1e-15);
  // The same slope formula at input 0 uses s0; the stored difference is the pivot slope minus that
  // slope.
  EXPECT_NEAR(s.leftSlopeDiff, s.pivotSlope - s.xFactor * s0 * (1 - s0), 1e-15);
}

TEST(ToneMath, BrightnessTermAndCurve) {
  struct Case {
    double v, term;
  };
  for (const Case& c :
       {Case{0.5, 0.15}, Case{0.7, 0.21}, Case{0.8, 0.27334}, Case{1, 0.4}, Case{-0.3, -0.3}})
    EXPECT_NEAR(brightnessTerm(c.v), c.term, 1e-12) << c.v;
  // Compared exactly, since 0.7 must still lie on the 0.3 × v piece.
  EXPECT_EQ(brightnessTerm(0.7), 0.3 * 0.7);
  // The slider bridge's curve takes 0.7 on the upper piece.
  EXPECT_NEAR(brightnessCurve(0.7), 0.21001, 1e-12);
}

TEST(ToneMath, HighlightAndShadowExponents) {
  EXPECT_DOUBLE_EQ(highlightExponent(1), 1.9);
  EXPECT_DOUBLE_EQ(highlightExponent(-1), 0.6);
  EXPECT_DOUBLE_EQ(shadowExponent(1), 0.6);
  EXPECT_DOUBLE_EQ(shadowExponent(-1), 1.9);
  EXPECT_EQ(highlightExponent(0), 1);
  // The coefficients sum to the end values above: 1 - 0.503 + 0.183 - 0.147 + 0.067 = 0.6 at 1,
  // and with all signs positive 1.9 at -1.
  EXPECT_EQ(shadowExponent(0.3), 1 - 0.503 * 0.3 + 0.183 * 0.09 - 0.147 * 0.027 + 0.067 * 0.0081);
}

TEST(ToneMath, BlackWhiteLevels) {
  struct Case {
    double black, white, slope, bias;
  };
  // Read each line as slope × x + bias. White 1 reaches full output at x = 0.5 and white 1.5 at x
  // = 0.25; black 1 lifts the output at 0 to 0.5, and black -1 holds it at 0 until x = 0.5.
  for (const Case& c :
       {Case{0, 1, 2, 0}, Case{0, -1, 0.5, 0}, Case{1, 0, 0.5, 0.5}, Case{-1, 0, 2, -1},
        Case{1, 1, 1, 0.5}, Case{0, 0, 1, 0}, Case{0, 1.5, 4, 0}}) {
    const LevelLine l = blackWhiteLevels(c.black, c.white);
    EXPECT_DOUBLE_EQ(l.slope, c.slope) << c.black << " " << c.white;
    EXPECT_DOUBLE_EQ(l.bias, c.bias) << c.black << " " << c.white;
  }
  // Far outside the range the margins keep the line finite.
  const LevelLine far = blackWhiteLevels(5, 5);
  EXPECT_TRUE(std::isfinite(far.slope) && std::isfinite(far.bias));
}

TEST(NumberText, ConvertsTextHoldingANumber) {
  EXPECT_EQ(numberFromText("0.5"), 0.5);
  EXPECT_EQ(numberFromText("  -1e-2\t"), -0.01);
  EXPECT_EQ(numberFromText("+.5"), 0.5);
  // C's strtod would accept "nan", "inf" and "0x10", so these need their own refusal, and "1e999"
  // overflows a double.
  for (const char* bad : {"", " ", "0.5x", "x", "+", "+-1", "nan", "inf", "1e999", "0x10"})
    EXPECT_FALSE(numberFromText(bad).has_value()) << '"' << bad << '"';
  EXPECT_EQ(numberFromValue(Value(2.0)), 2.0);
  EXPECT_FALSE(numberFromValue(Value(true)).has_value());
  EXPECT_FALSE(numberFromValue(Value(std::nan(""))).has_value());
  EXPECT_FALSE(numberFromValue(Value()).has_value());
}

}  // namespace
}  // namespace fxkit
