/*
 * Builds the matrices that take a vertex from an object's local space to clip space, and the
 * inverses that go with them. Points are column vectors, so in a product the right-hand matrix
 * acts first. worldMatrix() multiplies trs() results up the parent chain, viewMatrix() mirrors a
 * rigidInverse(), and a projection goes in front of both. A fresh Mat4 is the identity, which
 * viewMatrix() and inverse() rely on.
 */
#include "platform/render/mat4.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace engine {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
  const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // A w near zero has no finite quotient, so the undivided point comes back. For a trs() product w
  // is 1 and the divide changes nothing.
  return std::fabs(w) > 1e-12f ? Vec3(x / w, y / w, z / w) : Vec3(x, y, z);
}

Mat4 Mat4::trs(const Vec3& t, const Quat& r, const Vec3& s) {
  // Scaling before rotating makes each column a rotated axis as long as its scale: s.x = 2 gives
  // an ax of length 2.
  const Vec3 ax = r * Vec3(s.x, 0, 0), ay = r * Vec3(0, s.y, 0), az = r * Vec3(0, 0, s.z);
  Mat4 out;
  out.m = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1};
  return out;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovYDeg * kDeg2Rad / 2);
  Mat4 out;
  // The -1 puts -z into w. Depth then runs from -1 to 1: at z = -nearZ the clip z is -nearZ over a
  // w of nearZ, at z = -farZ it is farZ over farZ. nearZ and farZ must differ.
  out.m = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farZ + nearZ) / (nearZ - farZ), -1,
           0, 0, 2 * farZ * nearZ / (nearZ - farZ), 0};
  return out;
}

Mat4 Mat4::ortho(float left, float right, float bottom, float top) {
  Mat4 out;
  out.m = {2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, -1, 0,
           -(right + left) / (right - left), -(top + bottom) / (top - bottom), 0, 1};
  return out;
}

Mat4 Mat4::rigidInverse(const Vec3& t, const Quat& r) {
  const Quat inv = r.inverse();
  // Undoing p' = r * p + t gives p = inv * p' + inv * -t, so the translation has to be rotated as
  // well. A scale in the pose would not be undone.
  return trs(inv * -t, inv, Vec3::one());
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion; the matrices here are all well conditioned.
  const float* a = m.data();
  std::array<float, 16> inv{};
  // inv first collects the signed 3x3 determinants, already transposed. The formula suits either
  // storage order, since transposing the input only transposes the result.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 out;
  // A matrix with no usable inverse yields the identity, not infinities.
  if (std::fabs(det) < 1e-20f) return out;
  for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
  return out;
}

std::array<float, 9> Mat4::normalMatrix() const {
  // Inverse transpose of the 3x3 = cofactor matrix / determinant.
  const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
  const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
  const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
  float det = a * c00 + b * c01 + c * c02;
  // A flattened object keeps its undivided cofactors: scale (1, 1, 0) leaves only c22 = 1, so a
  // normal along z survives. The lit shader normalises, so the length does not matter.
  if (std::fabs(det) < 1e-20f) det = 1;
  // Column-major: element (row r, col k) at k * 3 + r.
  return {c00 / det, c10 / det, c20 / det, c01 / det, c11 / det, c21 / det, c02 / det, c12 / det, c22 / det};
}

Mat4 worldMatrix(const Transform& t) {
  const Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
  const Transform* parent = t.parent();
  // The child's matrix acts first: local x = 1 under a parent at x = 10 with scale 2 lands at 12.
  // The chain is walked again on each call.
  return parent ? worldMatrix(*parent) * local : local;
}

Mat4 viewMatrix(const Vec3& position, const Quat& rotation) {
  Mat4 mirror;
  // A point 5 ahead of the camera gets z = -5, which perspective() turns into w = 5. The mirror
  // also reverses the winding of triangles on screen.
  mirror.at(2, 2) = -1;
  return mirror * Mat4::rigidInverse(position, rotation);
}

}  // namespace engine
