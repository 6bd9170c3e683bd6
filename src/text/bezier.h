#pragma once
// A quadratic Bezier curve with its exact arc length, for laying text along an arc.
#include "core/linalg.h"

namespace fxkit {

struct PointAndTangent {
  Vec2 point;
  Vec2 tangent;
};

class Bezier {
 public:
  void init(Vec2 p0, Vec2 p1, Vec2 p2);
  // Arc length from 0 to t.
  double L(double t) const;
  // Speed at t.
  double _s(double t) const;
  // The parameter at arc length l, by Newton steps from t.
  double InvertL(double t, double l) const;
  PointAndTangent point(double t) const;

  Vec2 P0, P1, P2;
  double A = 0, B = 0, C = 0;
};

}  // namespace fxkit
