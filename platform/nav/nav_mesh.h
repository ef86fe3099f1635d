#pragma once
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/service.h"

namespace engine {

struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxClimb = 0.4f;  // highest step an agent walks up
  float maxSlope = 45;    // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
};

// The run's navigation mesh (Recast/Detour), baked from the scene's static
// colliders: those under a NavMeshWalkable marker are ground to walk on, every
// other one is an obstacle. A scene change drops it.
class Navigation : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::Navigation;
  explicit Navigation(Engine& e);
  ~Navigation() override;

  // Bakes from the active scene now; false (with a log line) when nothing is walkable.
  bool build(const NavMeshSettings& settings = {});
  bool built() const { return mesh_ != nullptr; }
  void clear();
  const NavMeshSettings& settings() const { return settings_; }
  int polygonCount() const;

  // The nearest point on the mesh within `searchRadius` across and twice that
  // up and down.
  bool sample(const Vec3& point, float searchRadius, Vec3& onMesh) const;
  // Straight-line corners from `from` to `to` (both snapped to the mesh), the
  // first being the start. When `to` cannot be reached the path ends at the
  // reachable point nearest to it. False when either end is off the mesh.
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  void sceneUnloading() override { clear(); }

 private:
  struct Mesh;
  std::unique_ptr<Mesh> mesh_;
  NavMeshSettings settings_;
};

}  // namespace engine
