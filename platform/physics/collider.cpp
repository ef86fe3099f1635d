/*
 * Ties a collider to the physics world and turns its shape into triangles. Enabling adds it to the
 * world, disabling removes it, and field writes are passed on only once the world has given it an
 * owner entry. The triangle path starts from shape(), builds scaled local points, then rotates,
 * moves and appends them to the caller's lists.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->getComponent<Rigidbody>()) return rb;
  return nullptr;
}

// An owner entry can exist while it is out of the world, so both are checked.
bool Collider::inWorld() const { return owner_ && owner_->inWorld; }

void physics_detail::shapeWritten(Collider& c) {
  // Not yet sorted into the world: its first sync takes it as it finds it.
  if (c.owner_) c.engine().service<Physics>().world().shapeWritten(c);
}

void Collider::onEnable() { engine().service<Physics>().world().addCollider(*this); }

void Collider::onDisable() {
  if (Physics* p = engine().findService<Physics>()) p->world().removeCollider(*this);
}

namespace {

// Triangles of a unit shape, scaled and placed by `place`.
void addBox(const Vec3& half, std::vector<Vec3>& corners, std::vector<int>& tris) {
  // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 is (+x, -y, +z). The face table
  // depends on this order.
  for (int i = 0; i < 8; ++i)
    corners.push_back({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
  // Outward normals by (b - a) x (c - a).
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (auto& f : faces) tris.insert(tris.end(), {f[0], f[1], f[2]});
}

// A sphere or capsule as latitude bands; `stretch` lengthens it along y.
void addRound(float radius, float stretch, std::vector<Vec3>& points, std::vector<int>& tris) {
  constexpr int kRings = 6, kSegments = 12;
  for (int r = 0; r <= kRings; ++r) {
    float phi = kPi * static_cast<float>(r) / kRings;
    // Rings 0 to 3 shift up and 4 to 6 down, so the band between rings 3 and 4 bridges the
    // straight part of a capsule.
    float y = std::cos(phi) * radius + (r <= kRings / 2 ? stretch : -stretch);
    float ring = std::sin(phi) * radius;
    for (int s = 0; s < kSegments; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / kSegments;
      points.push_back({ring * std::cos(th), y, ring * std::sin(th)});
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // The modulo joins segment 11 back to segment 0; c and d are the same columns one ring
      // further down.
      int a = r * kSegments + s, b = r * kSegments + (s + 1) % kSegments;
      int c = a + kSegments, d = b + kSegments;
      tris.insert(tris.end(), {a, b, c, b, d, c});
    }
}

}  // namespace

void Collider::appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const ShapeDesc d = shape();
  const Transform& t = transform();
  const Vec3 s = t.lossyScale();
  std::vector<Vec3> local;
  std::vector<int> tris;
  switch (d.kind) {
    case ShapeKind::Box:
      addBox(scale(s, d.size) * 0.5f, local, tris);
      break;
    case ShapeKind::Sphere:
      // A sphere stays round under uneven scale by taking the largest axis: scale (1, -3, 2)
      // triples the radius.
      addRound(d.radius * std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z))), 0, local, tris);
      break;
    case ShapeKind::Capsule: {
      float r = d.radius;
      // Height includes both caps: height 2 and radius 0.5 leave a straight half of 0.5. A height
      // below the diameter clamps to 0, giving a sphere.
      float half = std::fmax(d.height * 0.5f - r, 0.0f);
      addRound(r, half, local, tris);
      // Lay the y-built capsule along its axis.
      Quat turn = d.direction == 0 ? Quat::angleAxis(-90, Vec3::forward())
                                   : (d.direction == 2 ? Quat::angleAxis(90, Vec3::right()) : Quat::identity());
      // Turned before scaling, because the scale belongs to the object's axes, not the capsule's.
      for (Vec3& p : local) p = scale(s, turn * p);
      break;
    }
    case ShapeKind::Mesh:
    case ShapeKind::ConvexMesh:
      if (d.vertices && d.triangles) {
        for (const Vec3& v : *d.vertices) local.push_back(scale(s, v));
        const int n = static_cast<int>(local.size());
        // Leftover indices that do not fill a triangle are ignored: 7 indices give 2 triangles.
        for (size_t i = 0; i + 2 < d.triangles->size(); i += 3) {
          int a = (*d.triangles)[i], b = (*d.triangles)[i + 1], c = (*d.triangles)[i + 2];
          // One index out of range drops the whole triangle, so no index past the vertices reaches
          // the output.
          if (a >= 0 && b >= 0 && c >= 0 && a < n && b < n && c < n) tris.insert(tris.end(), {a, b, c});
        }
      }
      break;
  }
  const Quat r = t.rotation();
  const Vec3 origin = t.position() + r * scale(s, d.center);
  // Taken before appending, since the lists may already hold other shapes: with 8 vertices
  // present, local index 0 becomes 8.
  const int base = static_cast<int>(vertices.size());
  for (const Vec3& p : local) vertices.push_back(origin + r * p);
  for (int i : tris) indices.push_back(base + i);
}

}  // namespace engine
