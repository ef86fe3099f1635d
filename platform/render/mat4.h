#pragma once
#include <array>

#include "platform/core/math.h"

namespace engine {

class Transform;

// Column-major 4x4 matrix, as OpenGL takes it.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(const Vec3& p) const;  // with the perspective divide

  static Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Mat4 ortho(float left, float right, float bottom, float top);
  // A rigid transform's inverse (rotation and translation only).
  static Mat4 rigidInverse(const Vec3& t, const Quat& r);

  Mat4 inverse() const;
  // The inverse transpose of the upper 3x3, column-major, for normals.
  std::array<float, 9> normalMatrix() const;
};

// The object's local-to-world matrix, composed down its parents so that scaled
// parents shape their children as they should.
Mat4 worldMatrix(const Transform& t);

// World to OpenGL eye space for a camera at this pose. Our world looks along +z
// with y up; OpenGL looks along -z, so the view mirrors z.
Mat4 viewMatrix(const Vec3& position, const Quat& rotation);

}  // namespace engine
