/*
 * Builds meshes and checks their geometry by calculation. One helper checks that a solid is well
 * formed, closed and wound outward, and another computes its volume; the solids test runs both
 * over a table of shapes with expected volumes and extents. Separate tests pin down which way the
 * ramp and the quad face. The last one goes through descriptions and expects unusable values to be
 * refused with a message naming the field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/gfx/mesh.h"

using engine::Mesh;
using engine::Vec3;

namespace {

using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so that vertices duplicated along a seam get the same key despite
// small float differences: 0.5 and 0.500001 both become 5000.
Key key(const Vec3& p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

Vec3 corner(const Mesh& m, size_t t, int k) { return m.positions[m.indices[3 * t + k]]; }

// Adds up the signed tetrahedra between each triangle and the origin, a·(b×c) / 6. For a closed
// mesh the result does not depend on where the origin lies, and it is positive when the triangles
// wind outward.
float signedVolume(const Mesh& m) {
  double v = 0;
  for (size_t t = 0; t < m.triangleCount(); ++t)
    v += dot(corner(m, t, 0), cross(corner(m, t, 1), corner(m, t, 2)));
  return static_cast<float>(v / 6);
}

// Well-formed, closed (every edge met once in each direction, by position, so
// seams and split normals count), and wound outward on a convex shape.
void expectClosedOutward(const Mesh& m) {
  // The sizes and index range come first because everything below indexes with them. A failed
  // ASSERT leaves only this helper, and the calling test carries on.
  ASSERT_FALSE(m.positions.empty());
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
  for (const Vec3& n : m.normals) EXPECT_NEAR(n.length(), 1.0f, 1e-4);
  for (auto& uv : m.uvs) {
    EXPECT_GE(uv[0], -1e-5f);
    EXPECT_LE(uv[0], 1 + 1e-5f);
    EXPECT_GE(uv[1], -1e-5f);
    EXPECT_LE(uv[1], 1 + 1e-5f);
  }
  // The solid's centroid, from the tetrahedra each triangle makes with the origin.
  Vec3 weighted;
  float volume = 0;
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    const Vec3 a = corner(m, t, 0), b = corner(m, t, 1), c = corner(m, t, 2);
    const float v = dot(a, cross(b, c)) / 6;
    // A tetrahedron's centroid is the mean of its four corners. One is the origin, so the sum of
    // three is divided by 4 and weighted by volume.
    weighted += (a + b + c) * (v / 4);
    volume += v;
  }
  // Rejects an inside-out or flat mesh, and guards the division that follows.
  ASSERT_GT(volume, 0);
  const Vec3 centre = weighted / volume;
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    const Vec3 a = corner(m, t, 0), b = corner(m, t, 1), c = corner(m, t, 2);
    const Vec3 n = cross(b - a, c - a);
    ASSERT_GT(n.length(), 1e-7f) << "degenerate triangle " << t;
    const Vec3 mid = (a + b + c) / 3;
    // Valid only for convex shapes, where every outward face points away from the centroid.
    EXPECT_GT(dot(n, mid - centre), 0) << "triangle " << t << " faces inward";
    // Smooth normals may lean away from the flat face, but by no more than about 78 degrees, whose
    // cosine is 0.2.
    for (int k = 0; k < 3; ++k) EXPECT_GT(dot(n.normalized(), m.normals[m.indices[3 * t + k]]), 0.2f) << t;
    // Edges are stored with their direction. Two neighbours wound alike cross their common edge in
    // opposite directions, so each entry needs an equally frequent reverse.
    for (int k = 0; k < 3; ++k) ++edges[{key(corner(m, t, k)), key(corner(m, t, (k + 1) % 3))}];
  }
  for (auto& [e, count] : edges) {
    auto back = edges.find({e.second, e.first});
    ASSERT_NE(back, edges.end()) << "open edge";
    EXPECT_EQ(back->second, count) << "edge shared unevenly";
  }
}

struct Case {
  std::string name;
  std::shared_ptr<Mesh> mesh;
  float volume;
  float tolerance;  // fraction
  Vec3 extent;
};

TEST(Mesh, GeneratedSolidsAreClosedOutwardAndTheRightSize) {
  const float r = 0.5f;
  // Curved solids are built from flat facets and fall short of the exact volume; 24 sides lose
  // about 1.1% of a cylinder, within its 2%. A capsule's height includes its caps: height 2 and
  // radius 0.5 leave a straight part of 1. At height 0.5 no straight part remains and the result
  // is a sphere. The ramp is half its 2 by 1 by 3 box, so 3.
  const Case cases[] = {
      {"box", Mesh::box(Vec3(1, 2, 3)), 6, 1e-5f, Vec3(1, 2, 3)},
      {"cylinder", Mesh::cylinder(r, 2, 24), engine::kPi * r * r * 2, 0.02f, Vec3(1, 2, 1)},
      {"sphere", Mesh::sphere(r, 24, 16), 4 / 3.0f * engine::kPi * r * r * r, 0.04f, Vec3(1, 1, 1)},
      {"capsule", Mesh::capsule(r, 2, 24, 8), engine::kPi * r * r * 1 + 4 / 3.0f * engine::kPi * r * r * r, 0.04f,
       Vec3(1, 2, 1)},
      {"short capsule", Mesh::capsule(r, 0.5f, 16, 6), 4 / 3.0f * engine::kPi * r * r * r, 0.05f, Vec3(1, 1, 1)},
      {"ramp", Mesh::ramp(Vec3(2, 1, 3)), 3, 1e-5f, Vec3(2, 1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectClosedOutward(*c.mesh);
    EXPECT_NEAR(signedVolume(*c.mesh), c.volume, c.volume * c.tolerance);
    const Vec3 lo = c.mesh->boundsMin(), hi = c.mesh->boundsMax();
    EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-4);
    EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-4);
    EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-4);
    // Opposite corners of the bounds cancel out only if the mesh is centred on the origin.
    EXPECT_NEAR((hi + lo).length(), 0.0f, 1e-4);
  }
}

TEST(Mesh, RampRisesTowardsPositiveZ) {
  auto m = Mesh::ramp(Vec3(2, 1, 4));
  // The slope is the only face whose normal leans both up and towards -z.
  bool sawSlope = false;
  for (const Vec3& n : m->normals)
    if (n.y > 0.1f) {
      EXPECT_LT(n.z, 0);
      // A rise of 1 over a run of 4 gives a normal in proportion 4 up to 1 back.
      EXPECT_NEAR(n.y / -n.z, 4.0f, 1e-4);  // run over rise
      sawSlope = true;
    }
  // Without this, a mesh with no slope would pass, since the loop would check nothing.
  EXPECT_TRUE(sawSlope);
  for (const Vec3& p : m->positions) {
    // The top is at 0.5, half the height, so this picks out just the upper edge.
    if (p.y > 0.49f) {
      EXPECT_NEAR(p.z, 2.0f, 1e-5);  // the high edge is at the far end
    }
  }
}

TEST(Mesh, QuadFacesMinusZ) {
  auto m = Mesh::quad(2, 1);
  ASSERT_EQ(m->triangleCount(), 2u);
  for (size_t t = 0; t < 2; ++t) {
    // The winding is checked apart from the stored normals, as either could be wrong alone.
    const Vec3 n = cross(corner(*m, t, 1) - corner(*m, t, 0), corner(*m, t, 2) - corner(*m, t, 0));
    EXPECT_LT(n.z, 0);
  }
  for (const Vec3& n : m->normals) EXPECT_EQ(n, Vec3(0, 0, -1));
  EXPECT_EQ(m->boundsMin(), Vec3(-1, -0.5f, 0));
  EXPECT_EQ(m->boundsMax(), Vec3(1, 0.5f, 0));
}

TEST(Mesh, DescriptionsRejectShapesThatCannotBeBuilt) {
  struct Bad {
    engine::MeshDesc desc;
    const char* says;
  };
  // Each description spoils one value: a zero height, too few sides to enclose an area, a negative
  // radius, an excessive ring count, a NaN.
  engine::MeshDesc box, cyl, sph, cap, quad;
  box.size = Vec3(1, 0, 1);
  cyl.shape = engine::MeshShape::Cylinder;
  cyl.segments = 2;
  sph.shape = engine::MeshShape::Sphere;
  sph.radius = -1;
  cap.shape = engine::MeshShape::Capsule;
  cap.rings = 100000;
  quad.shape = engine::MeshShape::Quad;
  quad.size = Vec3(1, NAN, 0);  // depth is not used by a quad, but its height is
  for (const Bad& b : {Bad{box, "size"}, Bad{cyl, "segments"}, Bad{sph, "radius"}, Bad{cap, "rings"},
                       Bad{quad, "size"}}) {
    std::string error;
    EXPECT_EQ(engine::makeMesh(b.desc, error), nullptr);
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
  engine::MeshDesc ok;
  ok.shape = engine::MeshShape::Capsule;
  ok.radius = 0.25f;
  ok.height = 1;
  std::string error;
  auto m = engine::makeMesh(ok, error);
  ASSERT_NE(m, nullptr) << error;
  // The top at 0.5 confirms that a height of 1 is the whole capsule, caps included.
  EXPECT_NEAR(m->boundsMax().y, 0.5f, 1e-5);
}

}  // namespace
