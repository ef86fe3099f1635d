/*
 * Builds boxes and balls, advances the engine in 1/60 s frames and records contact hooks as text.
 * Tests create objects with box() and ball(), attach a ContactLog where they want to listen, call
 * run() and then compare the recorded strings.
 */
#pragma once
// Small scene builders for the physics tests.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace engine::test {

constexpr double kFrame = 1.0 / 60;

// Gets no Rigidbody, so the box is static until a test adds one. The position is the centre:
// height 1 at y = -0.5 puts the top at 0.
inline GameObject* box(Engine& e, const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0,
                       bool trigger = false) {
  GameObject* go = e.createObject(name);
  go->layer = layer;
  go->transform().setPosition(pos);
  auto* c = go->addComponent<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return go;
}

// Comes back dynamic; a test that needs it held sets isKinematic before the first step.
inline Rigidbody* ball(Engine& e, const std::string& name, const Vec3& pos, float radius = 0.5f, float mass = 1) {
  GameObject* go = e.createObject(name);
  go->transform().setPosition(pos);
  go->addComponent<SphereCollider>()->radius = radius;
  auto* rb = go->addComponent<Rigidbody>();
  rb->mass = mass;
  return rb;
}

inline void run(Engine& e, double seconds) {
  // Adding 0.5 rounds to the nearest frame, so 0.05 s gives 3 steps even if the product falls just
  // short.
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) e.step(kFrame);
}

// Writes every contact hook it hears as "hook:other".
class ContactLog : public Component {
 public:
  void onTriggerEnter(const Contact& c) override { add("enter", c); }
  void onTriggerExit(const Contact& c) override { add("exit", c); }
  void onCollisionEnter(const Contact& c) override { add("hit", c); }
  void add(const std::string& what, const Contact& c) {
    heard.push_back(what + ":" + c.name);
    // Holds the latest event of whichever kind, overwritten each time.
    last = c;
  }
  std::vector<std::string> heard;
  Contact last;
};

}  // namespace engine::test
