#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/camera.h"

// A follow camera that chases its target on every physics step. Offsets are in the
// target's axes (x right, y up, z forward) or in world axes; it may roll with the
// target's slope.
class CameraController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  engine::Vec3 lookAtOffset{0, 0, 0};
  engine::Vec3 followPosition{0, 2, -5};
  bool useRotation = true;
  bool tiltWithSlopes = false;
  float followSpeed = 5;
  engine::Vec3 goalPos;
  engine::Vec3 finalLookPos;
  engine::Handle<engine::Camera> _camera;
  engine::Quat goalRot;
  static inline engine::Handle<CameraController> Static;

  void start() override;
  void fixedUpdate() override;
  // Snaps to the follow position, facing along the world axes.
  void SetMiningPosition();

  static void reflect(engine::TypeBuilder<CameraController>& r) {
    r.field("target", &CameraController::target)
        .field("lookAtOffset", &CameraController::lookAtOffset)
        .field("followPosition", &CameraController::followPosition)
        .field("useRotation", &CameraController::useRotation)
        .field("tiltWithSlopes", &CameraController::tiltWithSlopes)
        .field("followSpeed", &CameraController::followSpeed)
        .field("goalPos", &CameraController::goalPos)
        .field("finalLookPos", &CameraController::finalLookPos)
        .field("goalRot", &CameraController::goalRot)
        .op("SetMiningPosition", &CameraController::SetMiningPosition);
  }

 private:
  engine::Vec3 OffsetPoint(const engine::Vec3& offset, bool targetAxes) const;
};
