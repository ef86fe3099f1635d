#pragma once
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/physics/character_controller.h"

// A flying drone that wanders between random goals in a box of space, now flying,
// now hovering, and decides afresh when it hits something. It is only an obstacle:
// whatever it does to the rider is the rider's own crash.
class DroneAI : public engine::Component {
 public:
  float Slip = 10;
  engine::Vec3 moveDirection;
  engine::Handle<engine::Animator> AnimationObject;
  float Speed = 3;
  float AiDelayMax = 10;
  float AiDelayMin = 1;
  engine::Vec3 targetPosition;
  std::string RunPose = "Run";
  std::string IdlePose = "Idle";
  float minPositionX = 200, maxPostionX = 200;
  float minPositionY = 30, maxPostionY = 100;
  float minPositionZ = 200, maxPositionZ = 200;
  int state = 0;  // 0 fly to the goal, 1 hover
  float timethink = 0;
  engine::Handle<engine::CharacterController> characterController;

  void start() override;
  void update() override;
  void onCollisionEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<DroneAI>& r) {
    r.field("Slip", &DroneAI::Slip)
        .field("moveDirection", &DroneAI::moveDirection)
        .field("AnimationObject", &DroneAI::AnimationObject)
        .field("Speed", &DroneAI::Speed)
        .field("AiDelayMax", &DroneAI::AiDelayMax)
        .field("AiDelayMin", &DroneAI::AiDelayMin)
        .field("targetPosition", &DroneAI::targetPosition)
        .field("RunPose", &DroneAI::RunPose)
        .field("IdlePose", &DroneAI::IdlePose)
        .field("minPositionX", &DroneAI::minPositionX)
        .field("maxPostionX", &DroneAI::maxPostionX)
        .field("minPositionY", &DroneAI::minPositionY)
        .field("maxPostionY", &DroneAI::maxPostionY)
        .field("minPositionZ", &DroneAI::minPositionZ)
        .field("maxPositionZ", &DroneAI::maxPositionZ)
        .field("state", &DroneAI::state)
        .field("timethink", &DroneAI::timethink)
        .field("characterController", &DroneAI::characterController);
  }

 private:
  void Think();
};
