#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

// Triangles with per-vertex positions, normals and texture coordinates. Every
// generated shape is centred on its bounds' middle and winds its triangles so that
// cross(b - a, c - a) points the way its normals do, out of the shape
// (counter-clockwise seen from outside in right-handed axes).
class Mesh : public Asset {
 public:
  static constexpr const char* kAssetType = "Mesh";

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::array<float, 2>> uvs;
  std::vector<uint32_t> indices;  // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;

  static std::shared_ptr<Mesh> box(const Vec3& size = Vec3::one());
  // Along y: `height` from cap to cap.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2, int segments = 24);
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along y: `height` from tip to tip, hemispheres included.
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
  // A wedge: a floor of size.x by size.z, rising along +z from nothing to size.y
  // at the far end, closed by a vertical back and two triangular sides.
  static std::shared_ptr<Mesh> ramp(const Vec3& size = Vec3::one());
  // One-sided, in the x-y plane, facing -z (towards a camera looking along +z).
  static std::shared_ptr<Mesh> quad(float width = 1, float height = 1);
};

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Ramp, Quad };

// How the asset manifest describes a generated mesh. Box, ramp and quad use
// size (quad: x and y); the round shapes radius, height, segments and rings.
struct MeshDesc {
  MeshShape shape = MeshShape::Box;
  Vec3 size = Vec3::one();
  float radius = 0.5f;
  float height = 2;
  int segments = 24;
  int rings = 16;

  static void reflect(TypeBuilder<MeshDesc>& r) {
    r.field("shape", &MeshDesc::shape)
        .field("size", &MeshDesc::size)
        .field("radius", &MeshDesc::radius)
        .field("height", &MeshDesc::height)
        .field("segments", &MeshDesc::segments)
        .field("rings", &MeshDesc::rings);
  }
};

// Null with the reason in `error` for sizes that are not positive or too few segments.
std::shared_ptr<Mesh> makeMesh(const MeshDesc& desc, std::string& error);

}  // namespace engine
