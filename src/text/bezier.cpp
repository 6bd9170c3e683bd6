/*
 * Evaluates a quadratic curve and converts between its parameter and its arc length. init() has to
 * run first: it derives the coefficients that _s(), L() and InvertL() work from, while point()
 * uses the control points alone.
 */
#include "text/bezier.h"

#include <cmath>

namespace fxkit {

namespace {
Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 mul(Vec2 a, double k) { return {a.x * k, a.y * k}; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

void Bezier::init(Vec2 p0, Vec2 p1, Vec2 p2) {
  P0 = p0;
  P1 = p1;
  P2 = p2;
  // The derivative is 2at + b, so its squared length is A*t*t + B*t + C with the three values
  // below.
  const Vec2 a = add(sub(p0, mul(p1, 2)), p2);
  const Vec2 b = mul(sub(p1, p0), 2);
  A = 4 * dot(a, a);
  B = 4 * dot(a, b);
  C = dot(b, b);
}

double Bezier::_s(double t) const { return std::sqrt(A * t * t + B * t + C); }

// The closed form of the integral of _s(). It divides by a power of A, so it needs A above zero;
// P1 exactly midway between P0 and P2 makes A zero.
double Bezier::L(double t) const {
  const double s = _s(t);
  const double rA = std::sqrt(A), rC = std::sqrt(C);
  const double num = 2 * rA * (2 * A * t * s + B * (s - rC)) +
                     (B * B - 4 * A * C) * (std::log(B + 2 * rA * rC) - std::log(B + 2 * A * t + 2 * rA * s));
  return num / (8 * std::pow(A, 1.5));
}

double Bezier::InvertL(double t, double l) const {
  double current = t;
  for (int i = 0; i < 20; ++i) {
    // The derivative of L() is the speed, hence the division by _s(). The result is not held to
    // 0..1.
    const double next = current - (L(current) - l) / _s(current);
    const bool close = std::abs(next - current) < 0.001;
    current = next;
    if (close) break;
  }
  return current;
}

PointAndTangent Bezier::point(double t) const {
  const Vec2 q0 = add(P0, mul(sub(P1, P0), t));
  const Vec2 q1 = add(P1, mul(sub(P2, P1), t));
  // Half the derivative: right in direction, not in length.
  const Vec2 tangent = sub(q1, q0);
  return {add(q0, mul(tangent, t)), tangent};
}

}  // namespace fxkit
