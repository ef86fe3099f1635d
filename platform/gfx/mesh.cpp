/*
 * Builds simple solids as triangle lists and measures their extents. makeMesh checks a description
 * and hands it to a shape factory, which appends to a new Mesh through Builder; sphere and capsule
 * share latLong and differ in the rows they give it. Triangle corners a, b, c are ordered so that
 * cross(b - a, c - a) points outward, and faces that meet at a hard edge have their own vertices
 * so that normals stay sharp.
 */
#include "platform/gfx/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const bool kEnums [[maybe_unused]] = registerEnum<MeshShape>(
    "MeshShape", {{"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Capsule", 3}, {"Ramp", 4}, {"Quad", 5}});

// Limits segments and rings in makeMesh. A sphere at the limit has 257 * 257 = 66049 vertices,
// more than 16-bit indices could reach.
constexpr int kMaxSegments = 256;

// Appends to a mesh it does not own and which must outlive it. vertex grows three lists together,
// so one index fits them all, and returns that index for use in triangles.
class Builder {
 public:
  explicit Builder(Mesh& m) : m_(m) {}

  uint32_t vertex(const Vec3& p, const Vec3& n, float u, float v) {
    m_.positions.push_back(p);
    m_.normals.push_back(n);
    m_.uvs.push_back({u, v});
    return static_cast<uint32_t>(m_.positions.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) { m_.indices.insert(m_.indices.end(), {a, b, c}); }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A flat rectangle at centre + n * hn, spanned by u and v with cross(u, v) = n.
  void face(const Vec3& centre, const Vec3& n, const Vec3& u, const Vec3& v) {
    // u and v are half extents, so the sides are twice as long. n need not have unit length; box
    // passes half extents for it as well.
    const uint32_t a = vertex(centre - u - v, n.normalized(), 0, 0);
    const uint32_t b = vertex(centre + u - v, n.normalized(), 1, 0);
    const uint32_t c = vertex(centre + u + v, n.normalized(), 1, 1);
    const uint32_t d = vertex(centre - u + v, n.normalized(), 0, 1);
    quad(a, b, c, d);
  }

 private:
  Mesh& m_;
};

// The seam column lands exactly on the first, so the shape closes without a crack.
float angleOf(int i, int segments) { return i == segments ? 0.0f : 2 * kPi * static_cast<float>(i) / segments; }

struct Row {
  float phi;      // from the +y pole, radians
  float yOffset;  // shifts the row along y (the capsule's halves)
};

// Rings of a round shape from top to bottom; pole rows close as fans.
void latLong(Builder& b, float radius, int segments, const std::vector<Row>& rows, float height) {
  std::vector<uint32_t> first(rows.size());
  // The first row has to be the top one, because the texture's v is measured from it: 1 at the
  // top, 0 at `span` below.
  const float top = rows.front().yOffset + radius, span = height > 0 ? height : 1;
  for (size_t j = 0; j < rows.size(); ++j) {
    const Row& r = rows[j];
    // The last column repeats the first position but with u = 1, so a texture does not run
    // backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
      const float th = angleOf(i, segments);
      const Vec3 n(std::sin(r.phi) * std::cos(th), std::cos(r.phi), std::sin(r.phi) * std::sin(th));
      const Vec3 p = n * radius + Vec3(0, r.yOffset, 0);
      const uint32_t idx = b.vertex(p, n, static_cast<float>(i) / segments, (p.y - (top - span)) / span);
      if (i == 0) first[j] = idx;
    }
  }
  // At a pole one triangle of each square has no area and is left out: a sphere with 4 segments
  // and 2 rings has two bands of 4 triangles. The test for the lower pole relies on callers
  // setting the last phi to exactly kPi.
  auto isPole = [](float phi) { return phi <= 0 || phi >= kPi; };
  for (size_t j = 0; j + 1 < rows.size(); ++j) {
    // When a capsule has no straight part, its two equator rows can coincide, and the band between
    // them would have no area.
    if (rows[j].phi == rows[j + 1].phi && rows[j].yOffset == rows[j + 1].yOffset) continue;
    for (int i = 0; i < segments; ++i) {
      const uint32_t upper = first[j] + i, lower = first[j + 1] + i;
      // Outward: lower, upper, upper + 1, lower + 1.
      if (!isPole(rows[j].phi)) b.triangle(lower, upper, upper + 1);
      if (!isPole(rows[j + 1].phi)) b.triangle(lower, upper + 1, lower + 1);
    }
  }
}

}  // namespace

// Starts from the first vertex, not from zero, so a mesh lying away from the origin is not
// stretched to reach it. An empty mesh gives a default Vec3.
Vec3 Mesh::boundsMin() const {
  if (positions.empty()) return {};
  Vec3 lo = positions.front();
  for (const Vec3& p : positions) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  return lo;
}

Vec3 Mesh::boundsMax() const {
  if (positions.empty()) return {};
  Vec3 hi = positions.front();
  for (const Vec3& p : positions) hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  return hi;
}

std::shared_ptr<Mesh> Mesh::box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  const Vec3 h = size * 0.5f;
  const Vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
  // In each call the last two arguments cross to give the face's direction, as cross(y, z) points
  // along x; swapping them would turn the face inside out.
  b.face(x, x, y, z);
  b.face(-x, -x, z, y);
  b.face(y, y, z, x);
  b.face(-y, -y, x, z);
  b.face(z, z, x, y);
  b.face(-z, -z, y, x);
  return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  const float hy = height / 2;
  // Holds two vertices per column, bottom then top, so column i is at 2 * i and 2 * i + 1.
  std::vector<uint32_t> side;
  for (int i = 0; i <= segments; ++i) {
    const float th = angleOf(i, segments);
    const Vec3 n(std::cos(th), 0, std::sin(th));
    const float u = static_cast<float>(i) / segments;
    side.push_back(b.vertex(n * radius + Vec3(0, -hy, 0), n, u, 0));
    side.push_back(b.vertex(n * radius + Vec3(0, hy, 0), n, u, 1));
  }
  for (int i = 0; i < segments; ++i)
    b.quad(side[2 * i], side[2 * i + 1], side[2 * i + 3], side[2 * i + 2]);
  // The caps need rim vertices of their own, since their normals point along y. With 8 segments
  // that makes 18 side and 2 * 10 cap vertices.
  for (float sign : {1.0f, -1.0f}) {
    const Vec3 n(0, sign, 0);
    const uint32_t centre = b.vertex(Vec3(0, sign * hy, 0), n, 0.5f, 0.5f);
    std::vector<uint32_t> rim;
    for (int i = 0; i <= segments; ++i) {
      const float th = angleOf(i, segments);
      rim.push_back(b.vertex(Vec3(radius * std::cos(th), sign * hy, radius * std::sin(th)), n,
                             0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)));
    }
    for (int i = 0; i < segments; ++i) {
      if (sign > 0) b.triangle(centre, rim[i + 1], rim[i]);
      else b.triangle(centre, rim[i], rim[i + 1]);
    }
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  std::vector<Row> rows;
  for (int j = 0; j <= rings; ++j) rows.push_back({j == rings ? kPi : kPi * static_cast<float>(j) / rings, 0});
  latLong(b, radius, segments, rows, 2 * radius);
  return m;
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  // The straight part is what both round ends leave of the height: height 2 and radius 0.5 give
  // half = 0.5. The clamp turns a height below the diameter into a sphere of that radius, taller
  // than asked.
  const float half = std::max(0.0f, height / 2 - radius);
  std::vector<Row> rows;
  // The equator is listed twice, here at +half and below at -half; the band between the two
  // becomes the straight wall.
  for (int j = 0; j <= rings; ++j) rows.push_back({kPi / 2 * static_cast<float>(j) / rings, half});
  for (int j = 0; j <= rings; ++j)
    rows.push_back({j == rings ? kPi : kPi / 2 + kPi / 2 * static_cast<float>(j) / rings, -half});
  latLong(b, radius, segments, rows, 2 * (half + radius));
  return m;
}

std::shared_ptr<Mesh> Mesh::ramp(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  const Vec3 h = size * 0.5f;
  b.face(Vec3(0, -h.y, 0), Vec3(0, -1, 0), Vec3(h.x, 0, 0), Vec3(0, 0, h.z));
  b.face(Vec3(0, 0, h.z), Vec3(0, 0, 1), Vec3(h.x, 0, 0), Vec3(0, h.y, 0));
  // The slope, from the low front edge up to the top of the back.
  const Vec3 slopeN = Vec3(0, size.z, -size.y).normalized();
  // The slope rises size.y over a run of size.z, which gives the normal above: a size of (2, 3, 4)
  // yields (0, 0.8, -0.6).
  const uint32_t a = b.vertex(Vec3(-h.x, -h.y, -h.z), slopeN, 0, 0);
  const uint32_t bb = b.vertex(Vec3(h.x, -h.y, -h.z), slopeN, 1, 0);
  const uint32_t c = b.vertex(Vec3(h.x, h.y, h.z), slopeN, 1, 1);
  const uint32_t d = b.vertex(Vec3(-h.x, h.y, h.z), slopeN, 0, 1);
  b.quad(a, d, c, bb);
  for (float sign : {1.0f, -1.0f}) {
    const Vec3 n(sign, 0, 0);
    const uint32_t p1 = b.vertex(Vec3(sign * h.x, -h.y, -h.z), n, 0, 0);
    const uint32_t p2 = b.vertex(Vec3(sign * h.x, -h.y, h.z), n, 1, 0);
    const uint32_t p3 = b.vertex(Vec3(sign * h.x, h.y, h.z), n, 1, 1);
    if (sign > 0) b.triangle(p1, p3, p2);
    else b.triangle(p1, p2, p3);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  const Vec3 n(0, 0, -1);
  const float w = width / 2, hh = height / 2;
  const uint32_t p0 = b.vertex(Vec3(-w, -hh, 0), n, 0, 0);
  const uint32_t p1 = b.vertex(Vec3(w, -hh, 0), n, 1, 0);
  const uint32_t p2 = b.vertex(Vec3(w, hh, 0), n, 1, 1);
  const uint32_t p3 = b.vertex(Vec3(-w, hh, 0), n, 0, 1);
  // Goes from p0 up to p3 first, so that the single face looks along -z like its normal.
  b.quad(p0, p3, p2, p1);
  return m;
}

std::shared_ptr<Mesh> makeMesh(const MeshDesc& desc, std::string& error) {
  // The comparison is false for NaN, and isfinite stops infinity. Callers join the checks with ||,
  // so error tells of the first failure.
  auto positive = [&](float v, const char* what) {
    if (v > 0 && std::isfinite(v)) return true;
    error = std::string("mesh ") + what + " must be positive";
    return false;
  };
  auto count = [&](int v, int lo, const char* what) {
    if (v >= lo && v <= kMaxSegments) return true;
    error = std::string("mesh ") + what + " must be " + std::to_string(lo) + ".." + std::to_string(kMaxSegments);
    return false;
  };
  switch (desc.shape) {
    case MeshShape::Box:
    case MeshShape::Ramp:
      if (!positive(desc.size.x, "size") || !positive(desc.size.y, "size") || !positive(desc.size.z, "size"))
        return nullptr;
      return desc.shape == MeshShape::Box ? Mesh::box(desc.size) : Mesh::ramp(desc.size);
    case MeshShape::Quad:
      if (!positive(desc.size.x, "size") || !positive(desc.size.y, "size")) return nullptr;
      return Mesh::quad(desc.size.x, desc.size.y);
    case MeshShape::Cylinder:
      if (!positive(desc.radius, "radius") || !positive(desc.height, "height") || !count(desc.segments, 3, "segments"))
        return nullptr;
      return Mesh::cylinder(desc.radius, desc.height, desc.segments);
    case MeshShape::Sphere:
      // With one ring both rows would be poles and no triangle would be left. A capsule can do
      // with one, as its equator rows lie in between.
      if (!positive(desc.radius, "radius") || !count(desc.segments, 3, "segments") || !count(desc.rings, 2, "rings"))
        return nullptr;
      return Mesh::sphere(desc.radius, desc.segments, desc.rings);
    case MeshShape::Capsule:
      if (!positive(desc.radius, "radius") || !positive(desc.height, "height") ||
          !count(desc.segments, 3, "segments") || !count(desc.rings, 1, "rings"))
        return nullptr;
      return Mesh::capsule(desc.radius, desc.height, desc.segments, desc.rings);
  }
  error = "unknown mesh shape " + std::to_string(static_cast<int>(desc.shape));
  return nullptr;
}

}  // namespace engine
