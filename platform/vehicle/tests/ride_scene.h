#pragma once
// The kit's test ground: a wide flat track on the track layer with one ramp on
// its right-hand lane, and a bike on the left-hand lane.
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/bike_builder.h"
#include "platform/vehicle/bike_controller.h"
#include "platform/vehicle/rider.h"

namespace engine::test {

constexpr double kFrame = 1.0 / 60;
constexpr float kRampLane = 20;

inline GameObject* slab(Engine& e, const std::string& name, const Vec3& at, const Vec3& size, float pitch = 0) {
  GameObject* go = e.createObject(name);
  go->layer = kTrackLayer;
  go->transform().setPosition(at);
  go->transform().setEulerAngles({pitch, 0, 0});
  go->addComponent<BoxCollider>()->size = size;
  return go;
}

class Ride {
 public:
  explicit Ride(const Vec3& start = {0, 0.6f, 0}) {
    Log::setEcho(false);
    slab(engine, "Track", {0, -0.5f, 150}, {80, 1, 400});
    // 15 degrees up, 8 long, its foot on the track at z = 36 and its lip 2 m up.
    slab(engine, "Ramp", {kRampLane, 0.79f, 40}, {6, 0.5f, 8}, -15);
    BikeOptions options;
    options.position = start;
    bike = buildBike(engine, options);
    controller = bike->getComponentInChildren<BikeController>();
    body = bike->getComponent<Rigidbody>();
    rider = bike->getComponentInChildren<Rider>();
    input = &engine.service<Input>();
    settle();
  }

  void hold(VehicleControl c, bool on) { input->setControlHeld(c, on, kControlSourceQa); }
  void release() { input->releaseControls(kControlSourceQa); }
  // Steps whole frames until `seconds` have run, calling `each` after every frame.
  template <class F>
  void run(double seconds, F each) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
      engine.step(kFrame);
      each();
    }
  }
  void run(double seconds) {
    run(seconds, [] {});
  }
  void settle() { run(1); }

  Vec3 position() const { return bike->transform().position(); }
  float up() const { return bike->transform().up().y; }

  Engine engine;
  GameObject* bike = nullptr;
  BikeController* controller = nullptr;
  Rigidbody* body = nullptr;
  Rider* rider = nullptr;
  Input* input = nullptr;
};

}  // namespace engine::test
