/*
 * Assembles a motorbike as a tree of objects and wires its parts together. makeBike builds the
 * root with its body and colliders, then the wheels and the controller, and finally the optional
 * rider, which needs the controller's pointer. The rider is a set of separate bones joined from
 * the pelvis outwards, so a bone's body must exist before another hangs from it. buildBike puts
 * the finished tree into a running scene.
 */
#include "platform/vehicle/bike_builder.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/vehicle/bike_controller.h"
#include "platform/vehicle/rider.h"

namespace engine {
namespace {

// The parent takes ownership; the returned pointer is only for setting the object up further. The
// layer is set on each object because wheel rays must not hit the bike's own parts.
GameObject* child(GameObject& parent, const std::string& name, const Vec3& at) {
  auto go = std::make_unique<GameObject>(name);
  go->layer = kIgnoreRaycastLayer;
  go->transform().setLocalPosition(at);
  return parent.addChild(std::move(go));
}

// The body starts disabled, since the seated rider's weight is already part of the root's mass.
// The bones total 12 + 20 + 5 + 2 * 4 + 2 * 8 = 61.
Rigidbody* bone(GameObject& go, float mass) {
  auto* rb = go.addComponent<Rigidbody>();
  rb->mass = mass;
  rb->angularDrag = 0.5f;
  rb->setEnabled(false);
  return rb;
}

void hang(GameObject& go, Rigidbody* on, const Vec3& anchor, const Vec3& axis, float swing, float twist) {
  auto* j = go.addComponent<ConeJoint>();
  j->connectedBody = on;
  j->anchor = anchor;
  j->axis = axis;
  j->swingLimit = swing;
  j->twistLimit = twist;
}

// Seated, leaning over the tank: legs forward to the pegs, arms to the bars.
void addRider(GameObject& root, BikeController* controller, const BikeOptions& options) {
  GameObject* rider = child(root, "Rider", {0, 0.2f, -0.25f});
  auto* sound = rider->addComponent<AudioSource>();
  sound->clip = options.crashClip;

  GameObject* pelvis = child(*rider, "Pelvis", {0, 0.12f, 0});
  pelvis->addComponent<BoxCollider>()->size = {0.32f, 0.2f, 0.24f};
  Rigidbody* hips = bone(*pelvis, 12);

  GameObject* chest = child(*rider, "Chest", {0, 0.42f, 0.1f});
  chest->transform().setLocalEulerAngles({25, 0, 0});
  chest->addComponent<BoxCollider>()->size = {0.36f, 0.42f, 0.22f};
  Rigidbody* torso = bone(*chest, 20);
  // The anchor's 0.21 is half the box height of 0.42, which puts the joint at the lower end of the
  // chest, towards the hips.
  hang(*chest, hips, {0, -0.21f, 0}, {0, 1, 0}, 40, 20);

  GameObject* head = child(*rider, "Head", {0, 0.76f, 0.26f});
  head->addComponent<SphereCollider>()->radius = 0.13f;
  bone(*head, 5);
  hang(*head, torso, {0, -0.15f, 0}, {0, 1, 0}, 35, 30);

  // The sign mirrors the limb across the bike: ArmL sits at x = -0.22 and ArmR at 0.22.
  for (float side : {-1.0f, 1.0f}) {
    GameObject* arm = child(*rider, side < 0 ? "ArmL" : "ArmR", {0.22f * side, 0.52f, 0.38f});
    auto* c = arm->addComponent<CapsuleCollider>();
    c->radius = 0.05f;
    c->height = 0.52f;
    c->direction = 2;
    bone(*arm, 4);
    // The joint sits at the rear end of the arm, near the shoulder: 0.24 back, just inside the
    // half length of 0.26.
    hang(*arm, torso, {0, 0, -0.24f}, {0, 0, 1}, 70, 30);
  }
  for (float side : {-1.0f, 1.0f}) {
    GameObject* leg = child(*rider, side < 0 ? "LegL" : "LegR", {0.16f * side, 0.02f, 0.3f});
    leg->transform().setLocalEulerAngles({20, 0, 0});
    auto* c = leg->addComponent<CapsuleCollider>();
    c->radius = 0.07f;
    c->height = 0.7f;
    c->direction = 2;
    bone(*leg, 8);
    hang(*leg, hips, {0, 0, -0.33f}, {0, 0, 1}, 60, 20);
  }
  auto* r = rider->addComponent<Rider>();
  r->bike = controller;
  r->crashSound = sound;
}

}  // namespace

std::unique_ptr<GameObject> makeBike(const BikeOptions& options) {
  auto root = std::make_unique<GameObject>(options.name);
  root->tag = options.tag;
  root->layer = kIgnoreRaycastLayer;
  root->transform().setLocalPosition(options.position);
  root->transform().setLocalEulerAngles({0, options.yaw, 0});
  auto* rb = root->addComponent<Rigidbody>();
  rb->mass = options.mass;
  rb->angularDrag = 0.1f;
  auto* frame = root->addComponent<BoxCollider>();
  frame->center = {0, 0.05f, 0};
  frame->size = {0.3f, 0.5f, 1.2f};
  frame->friction = 0.5f;

  // Never added to an object, only read for its defaults. The new controller below starts with the
  // same values, so stops and wheels match it; changing its wheel positions later would not move
  // the stops.
  const BikeController tuning;  // the geometry the controller starts with
  for (const Vec3& hub : {tuning.frontWheelPosition, tuning.rearWheelPosition}) {
    // Bump stops: they meet the ground only when the suspension runs out.
    auto* stop = root->addComponent<SphereCollider>();
    // The same raised point from which the controller casts its suspension ray for this wheel.
    stop->center = hub + Vec3::up() * tuning.suspensionTravel;
    stop->radius = 0.25f;
    stop->friction = 0.5f;
  }
  GameObject* frontWheel = child(*root, "FrontWheel", tuning.frontWheelPosition);
  GameObject* rearWheel = child(*root, "RearWheel", tuning.rearWheelPosition);
  auto* controller = child(*root, "Controller", {})->addComponent<BikeController>();
  // Given directly, so the controller does not have to search its parents for the body.
  controller->body = rb;
  controller->acceptsInput = options.acceptsInput;
  controller->frontWheel = frontWheel;
  controller->rearWheel = rearWheel;
  if (options.withRider) addRider(*root, controller, options);
  return root;
}

GameObject* buildBike(Engine& engine, const BikeOptions& options, GameObject* parent) {
  // The bike is complete, with its references set, before it joins the scene. Ownership then moves
  // to the parent or the engine, and the caller gets a plain pointer.
  auto bike = makeBike(options);
  return parent ? parent->addChild(std::move(bike)) : engine.addRoot(std::move(bike));
}

}  // namespace engine
