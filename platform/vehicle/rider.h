#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bike_controller.h"

namespace engine {

// The rider on the bike. Seated, the rag doll's bones (every object below this one
// that carries a Rigidbody, kept switched off) ride along in the pose the scene
// gives them. Lava throws the rider off: the bones go live with the bike's speed,
// the root bone (the one hung on nothing) takes a kick up and forward and a
// forward tumble, and the rest, held only by their joints, trail after it limply.
// The crash sound plays and the bike is marked crashed.
// Revive sits the rider back on the seat in the riding pose and clears the mark.
class Rider : public Component {
 public:
  Handle<BikeController> bike;
  Handle<AudioSource> crashSound;
  bool crashed = false;
  float throwSpeed = 3;  // metres per second added up and forward when thrown
  float throwSpin = 8;   // radians per second of forward tumble given to the root bone

  void lava();
  void revive();

  void awake() override;

  static void reflect(TypeBuilder<Rider>& r) {
    r.field("bike", &Rider::bike)
        .field("crashSound", &Rider::crashSound)
        .field("crashed", &Rider::crashed)
        .field("throwSpeed", &Rider::throwSpeed)
        .field("throwSpin", &Rider::throwSpin)
        .op("Lava", &Rider::lava)
        .op("Revive", &Rider::revive);
  }

 private:
  struct Bone {
    Handle<Rigidbody> body;
    Vec3 seatPosition;
    Quat seatRotation;
    bool root;  // hung on no other bone: it leads the fall
  };
  Rigidbody* bikeBody() const;

  std::vector<Bone> bones_;
};

}  // namespace engine
