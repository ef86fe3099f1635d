#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace engine {

// A chase camera: moves its own object behind and above `target`, facing the way
// the target travels (or faces, when slow), smoothed on scaled time. It snaps into
// place whenever it is switched on.
class BikeCamera : public Component {
 public:
  Handle<GameObject> target;
  float distance = 5.5f;
  float height = 2.2f;
  float lookAtHeight = 0.8f;
  float smoothing = 5;          // 1/s: how fast the position follows
  float rotationSmoothing = 4;  // 1/s: how fast the heading follows

  void onEnable() override { snap_ = true; }
  void update() override;

  static void reflect(TypeBuilder<BikeCamera>& r) {
    r.field("target", &BikeCamera::target)
        .field("distance", &BikeCamera::distance)
        .field("height", &BikeCamera::height)
        .field("lookAtHeight", &BikeCamera::lookAtHeight)
        .field("smoothing", &BikeCamera::smoothing)
        .field("rotationSmoothing", &BikeCamera::rotationSmoothing);
  }

 private:
  float wantedYaw(const GameObject& t) const;

  float yaw_ = 0;  // radians, 0 looking along +z
  bool snap_ = true;
};

}  // namespace engine
