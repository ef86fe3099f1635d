#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace engine {

struct BikeOptions {
  std::string name = "Bike";
  std::string tag = "Player";
  Vec3 position;        // of the root (in its parent's space), which rides about 0.6 above the ground
  float yaw = 0;        // degrees about the vertical
  float mass = 150;     // bike and seated rider
  bool acceptsInput = true;  // a scene with a start countdown builds it with false
  bool withRider = true;
  std::shared_ptr<AudioClip> crashClip;
};

// One motorbike, the same for the gameplay scene and the tests:
//
//   <name>                 root, tag `tag`: Rigidbody, BoxCollider "frame", two SphereColliders
//                          (bump stops at the wheel hubs). The rider tracker goes here.
//     FrontWheel           visual wheels, moved and spun by the controller (no colliders)
//     RearWheel
//     Controller           BikeController (switch this object off and on to stop the bike)
//     Rider                Rider, AudioSource (the crash sound)
//       Pelvis Chest Head  rag doll bones: a collider and a Rigidbody each (off while seated),
//       ArmL ArmR LegL LegR  every bone but the pelvis on a ConeJoint to the one it hangs from
//
// Every object is on the ignore-ray layer, so crash and wheel rays look past the bike.
std::unique_ptr<GameObject> makeBike(const BikeOptions& options = {});
// The same, added to the running scene (under `parent`, or as a root).
GameObject* buildBike(Engine& engine, const BikeOptions& options = {}, GameObject* parent = nullptr);

}  // namespace engine
