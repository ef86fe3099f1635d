/*
 * Places a held object at the current pose's grip and gives the animator hand targets to match.
 * The physics step turns playerState into ClassNum and copies the grip's local pose to Gun; the IK
 * callback then uses ClassNum to choose the hand points, so both work from the same entry of
 * IKPoints.
 */
#include "rider_track/ik_control.h"

#include "platform/core/engine.h"

MS_REGISTER(IKControl, 0);

// Initialising this static is what registers the enum; its value is not read.
static const bool kPlayerStateNames [[maybe_unused]] =
    engine::registerEnum<PlayerState>("PlayerState", {{"Locomotion", 0}, {"Aiming", 1}});

using engine::AvatarIKGoal;

void IKControl::awake() {
  // Without a player, the animator set by the scene stays in use.
  if (engine::GameObject* p = player.get()) animator = p->getComponent<engine::Animator>();
}

void IKControl::fixedUpdate() {
  const bool aiming = playerState == PlayerState::Aiming;
  ClassNum = aiming ? 1 : 0;
  // A pose the scene gives no point set for leaves the held object where it is.
  if (static_cast<size_t>(ClassNum) >= IKPoints.size()) return;
  engine::GameObject* grip = IKPoints[static_cast<size_t>(ClassNum)].GunTransform.get();
  engine::GameObject* gun = Gun.get();
  if (!gun || !grip) return;
  engine::Transform& g = gun->transform();
  if (aiming) {
    // Local values are copied unchanged, so the two objects line up only if their parents' frames
    // agree.
    g.setLocalPosition(grip->transform().localPosition());
    g.setLocalRotation(grip->transform().localRotation());
  } else {
    g.setLocalRotation(grip->transform().localRotation());
    g.setLocalPosition(grip->transform().localPosition());
  }
}

void IKControl::onAnimatorIK(int) {
  engine::GameObject* p = player.get();
  engine::Animator* own = p ? p->getComponent<engine::Animator>() : nullptr;
  engine::Animator* a = animator.get();
  if (!own || !own->enabled() || !a) return;
  if (!ikActive) {
    a->setIKPositionWeight(AvatarIKGoal::RightHand, 0);
    a->setIKRotationWeight(AvatarIKGoal::RightHand, 0);
    return;
  }
  for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                            AvatarIKGoal::LeftFoot}) {
    a->setIKPositionWeight(goal, 1);
    a->setIKRotationWeight(goal, 1);
  }
  // ClassNum is public and reflected, so its range is checked again here, negative values
  // included.
  if (ClassNum < 0 || static_cast<size_t>(ClassNum) >= IKPoints.size()) return;
  const IKPointsClass& set = IKPoints[static_cast<size_t>(ClassNum)];
  if (engine::GameObject* left = set.leftHand.get()) {
    a->setIKPosition(AvatarIKGoal::LeftHand, left->transform().position());
    a->setIKRotation(AvatarIKGoal::LeftHand, left->transform().rotation());
  }
  if (engine::GameObject* right = set.rightHand.get()) {
    a->setIKPosition(AvatarIKGoal::RightHand, right->transform().position());
    a->setIKRotation(AvatarIKGoal::RightHand, right->transform().rotation());
  }
}
