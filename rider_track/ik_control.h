#pragma once
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

enum class PlayerState { Locomotion = 0, Aiming = 1 };

// Puts a character's hands on what it holds (a flag, a tool): the held object sits
// at the pose's grip point, and the animator's IK pass takes the hands to it.
class IKControl : public engine::Component, public engine::AnimatorIKHandler {
 public:
  // Where the hands and the held object go in one pose.
  struct IKPointsClass {
    engine::Handle<engine::GameObject> rightHand;
    engine::Handle<engine::GameObject> leftHand;
    engine::Handle<engine::GameObject> GunTransform;

    static void reflect(engine::TypeBuilder<IKPointsClass>& r) {
      r.field("rightHand", &IKPointsClass::rightHand)
          .field("leftHand", &IKPointsClass::leftHand)
          .field("GunTransform", &IKPointsClass::GunTransform);
    }
  };

  PlayerState playerState = PlayerState::Locomotion;
  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::GameObject> Gun;
  bool ikActive = false;
  float RestTime = 5;
  int ClassNum = 0;
  std::vector<IKPointsClass> IKPoints;
  engine::Handle<engine::GameObject> player;

  void awake() override;
  void fixedUpdate() override;
  void onAnimatorIK(int layer) override;

  static void reflect(engine::TypeBuilder<IKControl>& r) {
    r.field("playerState", &IKControl::playerState)
        .field("animator", &IKControl::animator)
        .field("Gun", &IKControl::Gun)
        .field("ikActive", &IKControl::ikActive)
        .field("RestTime", &IKControl::RestTime)
        .field("ClassNum", &IKControl::ClassNum)
        .field("IKPoints", &IKControl::IKPoints)
        .field("player", &IKControl::player);
  }
};
