#pragma once
// Small fixed-size vectors and matrices. Components are double so that values reach the
// trace exactly as computed; an integrator narrows them to its GPU's float.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fxkit {

struct Vec2 {
  double x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};
struct Vec3 {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};
struct Vec4 {
  double x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vec4&, const Vec4&) = default;
};
// A colour of four components in [0, 1]; distinct from Vec4 because hosts send it as such.
struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};
// A component in [0, 1] as a byte (NaN as 0), rounded to nearest.
inline std::uint8_t unitToByte(double c) {
  const double unit = std::isnan(c) || c < 0 ? 0.0 : c > 1 ? 1.0 : c;
  return static_cast<std::uint8_t>(std::lround(unit * 255));
}

// Row-major N×N matrix: m[row][col].
template <std::size_t N>
struct Mat {
  std::array<std::array<double, N>, N> m{};

  static constexpr Mat identity() {
    Mat r;
    for (std::size_t i = 0; i < N; ++i) r.m[i][i] = 1.0;
    return r;
  }
  constexpr std::array<double, N>& operator[](std::size_t row) { return m[row]; }
  constexpr const std::array<double, N>& operator[](std::size_t row) const { return m[row]; }
  friend constexpr Mat operator*(const Mat& a, const Mat& b) {
    Mat r;
    if constexpr (N == 3) {
      // Written out: the loop below is not unrolled at -O2, and 3×3 products run every frame.
      // Same sums in the same order.
      for (std::size_t i = 0; i < 3; ++i) {
        const auto& ai = a.m[i];
        r.m[i] = {ai[0] * b.m[0][0] + ai[1] * b.m[1][0] + ai[2] * b.m[2][0],
                  ai[0] * b.m[0][1] + ai[1] * b.m[1][1] + ai[2] * b.m[2][1],
                  ai[0] * b.m[0][2] + ai[1] * b.m[1][2] + ai[2] * b.m[2][2]};
      }
      return r;
    }
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = 0; j < N; ++j) {
        double s = 0;
        for (std::size_t k = 0; k < N; ++k) s += a.m[i][k] * b.m[k][j];
        r.m[i][j] = s;
      }
    return r;
  }
  friend bool operator==(const Mat&, const Mat&) = default;
};
using Mat3 = Mat<3>;
using Mat4 = Mat<4>;

constexpr Vec3 operator*(const Mat3& a, const Vec3& v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
          a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
constexpr Vec4 operator*(const Mat4& a, const Vec4& v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z + a.m[0][3] * v.w,
          a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z + a.m[1][3] * v.w,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z + a.m[2][3] * v.w,
          a.m[3][0] * v.x + a.m[3][1] * v.y + a.m[3][2] * v.z + a.m[3][3] * v.w};
}

// Affine builders, for column vectors (M · v): M = A · B applies B first.
inline Mat4 translation(const Vec3& t) {
  Mat4 r = Mat4::identity();
  r[0][3] = t.x;
  r[1][3] = t.y;
  r[2][3] = t.z;
  return r;
}
inline Mat4 scaling(const Vec3& s) {
  Mat4 r;
  r[0][0] = s.x;
  r[1][1] = s.y;
  r[2][2] = s.z;
  r[3][3] = 1;
  return r;
}
// Rotation by `degrees` about the axis 0 (x), 1 (y) or 2 (z), right-handed: about z, x turns
// towards y.
inline Mat4 rotationDegrees(int axis, double degrees) {
  const double a = degrees * (3.14159265358979323846 / 180.0);
  const double c = std::cos(a), s = std::sin(a);
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  Mat4 r = Mat4::identity();
  r[i][i] = c;
  r[i][j] = -s;
  r[j][i] = s;
  r[j][j] = c;
  return r;
}

}  // namespace fxkit
