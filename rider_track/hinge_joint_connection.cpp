/*
 * Collects the children in order and joins each neighbouring pair.
 */
#include "rider_track/hinge_joint_connection.h"

#include "platform/core/engine.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"

MS_REGISTER(HingeJointConnection, 0);

void HingeJointConnection::start() {
  // The list is rebuilt from the children, so entries stored by the scene are dropped.
  Objects.clear();
  for (size_t i = 0; i < gameObject()->childCount(); ++i) Objects.emplace_back(gameObject()->child(i));
  // With three children, joint 0 takes body 1 and joint 1 takes body 2.
  for (size_t i = 1; i < Objects.size(); ++i) {
    auto* joint = Objects[i - 1]->getComponent<engine::HingeJoint>();
    auto* body = Objects[i]->getComponent<engine::Rigidbody>();
    if (joint) joint->connectedBody = body;
  }
}
