#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace engine {

// A chase camera: sits behind and above `target` on the line of its heading (the
// way it travels when fast, the way it faces when slow), the heading followed with
// damping so a bend swings the view round smoothly while the bike stays in the
// middle of the screen. It looks a little ahead of the bike, rises and falls more
// slowly than it turns, and is pulled in front of any static surface (the track, a
// hill) that would come between it and the bike. Smoothed on scaled time; it snaps
// into place whenever it is switched on.
class BikeCamera : public Component {
 public:
  Handle<GameObject> target;
  float distance = 5.5f;
  float height = 2.2f;
  float lookAtHeight = 0.8f;
  float lookAhead = 2.5f;       // metres ahead of the bike along the heading it looks at
  float smoothing = 5;          // 1/s: how fast the height follows
  float rotationSmoothing = 4;  // 1/s: how fast the heading follows
  float clearance = 0.3f;       // metres kept in front of a surface in the way

  void onEnable() override { snap_ = true; }
  void update() override;

  static void reflect(TypeBuilder<BikeCamera>& r) {
    r.field("target", &BikeCamera::target)
        .field("distance", &BikeCamera::distance)
        .field("height", &BikeCamera::height)
        .field("lookAtHeight", &BikeCamera::lookAtHeight)
        .field("lookAhead", &BikeCamera::lookAhead)
        .field("smoothing", &BikeCamera::smoothing)
        .field("rotationSmoothing", &BikeCamera::rotationSmoothing)
        .field("clearance", &BikeCamera::clearance);
  }

 private:
  float wantedYaw(const GameObject& t) const;
  Vec3 unblocked(const Vec3& pivot, const Vec3& wanted, const GameObject& t) const;

  float yaw_ = 0;  // radians, 0 looking along +z
  bool snap_ = true;
};

}  // namespace engine
