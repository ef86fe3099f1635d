#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

// Walks its object over the navigation mesh to `destination`, frame by frame on
// scaled time, and stops `stoppingDistance` short of the end of its path. Setting
// `destination` (the field or setDestination) plans a new path at once; the mesh
// is baked with default settings if the scene has none yet.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second
  float acceleration = 8;
  float stoppingDistance = 0;
  float baseOffset = 0;      // height of the object's origin above the mesh
  bool autoBraking = true;
  bool updateRotation = true;
  bool isStopped = false;
  Vec3 destination;
  // Read back:
  bool hasPath = false;
  float remainingDistance = 0;  // along the path, from here to its end
  Vec3 velocity;

  bool setDestination(const Vec3& target);
  void resetPath();
  // Puts the agent on the mesh at `position` and drops its path.
  bool warp(const Vec3& position);
  const std::vector<Vec3>& pathCorners() const { return corners_; }

  void update() override;
  void onDisable() override;

  static void reflect(TypeBuilder<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("destination", &NavMeshAgent::destination)
        .field("hasPath", &NavMeshAgent::hasPath)
        .field("remainingDistance", &NavMeshAgent::remainingDistance)
        .field("velocity", &NavMeshAgent::velocity)
        .op("ResetPath", &NavMeshAgent::resetPath);
  }

 private:
  Vec3 footPosition() const;
  float pathLength() const;

  std::vector<Vec3> corners_;  // corners still ahead, the first being where the agent is
  Vec3 planned_;               // the destination the path was planned for
  Vec3 lastFoot_;
  float currentSpeed_ = 0;
};

}  // namespace engine
