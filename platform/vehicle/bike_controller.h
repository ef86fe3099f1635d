#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"

namespace engine {

// Rides the bike's rigid body (on the bike's root, found above this object when
// `body` is not set) from the Input service's throttle, brake and lean. It sits on
// its own child object of the bike: switching that object off and on again resets
// it and stops the bike where it is.
//
// Each wheel is a suspension ray from the body: a spring and damper hold the bike
// up and the contact patch takes drive, brake and side grip. On the ground, lean
// turns the bike and the balance assist tilts it into the turn and keeps it up.
// Lean is eased in and out over `leanRiseTime` and `leanReleaseTime` whatever
// gives it (keys, on-screen buttons, a stick) and answers gently near the middle,
// so a tap is a small correction and a held lean a firm turn; in
// the air, lean pitches it (left: nose up, right: nose down) and without input the
// nose follows the flight path. A bike left on its back or side for
// `rightingDelay` seconds is set back on its wheels where it lies.
class BikeController : public Component {
 public:
  // ---- flags
  bool acceptsInput = true;  // clear: controls are ignored and the bike coasts
  bool brake = false;        // holds the brakes, input or not
  bool grounded = false;     // read: a wheel touches a surface
  bool crashed = false;      // read: the rider came off (see Rider); input is ignored
  float speed = 0;           // read: metres per second along the bike, negative backwards
  float lean = 0;            // read: the eased lean the ground steering uses, -1 .. 1

  // ---- parts
  Handle<Rigidbody> body;
  Handle<GameObject> frontWheel;  // visual wheels, moved with the suspension and spun
  Handle<GameObject> rearWheel;

  // ---- geometry, in the body's local space: wheel hubs with the suspension let out
  Vec3 frontWheelPosition{0, -0.35f, 0.7f};
  Vec3 rearWheelPosition{0, -0.35f, -0.7f};
  float wheelRadius = 0.33f;
  float suspensionTravel = 0.3f;
  float suspensionStiffness = 7400;  // newtons per metre, each wheel
  float suspensionDamping = 900;     // newtons per metre per second

  // ---- drive
  float engineForce = 1800;     // newtons at standstill, fading to 0 at maxSpeed
  float maxSpeed = 24;          // metres per second
  float brakeForce = 2600;      // newtons, both wheels together
  float grip = 1.3f;            // tyre friction: force per newton of load
  float rollingResistance = 0.015f;
  float airResistance = 0.35f;  // newtons per (metre per second) squared
  float tractionHeight = 0.7f;  // tyre forces act this far up towards the centre of mass (0..1)

  // ---- steering and balance (ground)
  float maxTurnRate = 100;         // degrees per second of yaw at low speed
  float maxTurnAcceleration = 7;   // sideways acceleration a full lean asks for, m/s^2
  float leanRiseTime = 0.3f;       // seconds from upright to a full lean
  float leanReleaseTime = 0.2f;    // seconds from a full lean back to upright
  float leanLinearShare = 0.5f;    // 0..1: 1 answers a lean linearly, 0 by its square
  float maxLeanAngle = 40;         // degrees
  float maxSteerAngle = 30;        // degrees the front wheel shows
  float turnResponse = 6;          // 1/s: how fast the yaw rate follows the lean
  float balanceStiffness = 60;     // 1/s^2
  float balanceDamping = 14;       // 1/s

  // ---- air
  float airPitchAcceleration = 600;  // degrees per second squared
  float airMaxPitchRate = 300;       // degrees per second
  float airAlignStiffness = 10;      // 1/s^2, nose towards the flight path without input
  float airAlignDamping = 4;         // 1/s
  float airBalanceStiffness = 20;    // 1/s^2, roll back to level
  float airBalanceDamping = 6;       // 1/s, also calms spinning about the bike's own up axis

  float rightingDelay = 2;  // seconds

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;

  static void reflect(TypeBuilder<BikeController>& r) {
    r.field("acceptsInput", &BikeController::acceptsInput)
        .field("brake", &BikeController::brake)
        .field("grounded", &BikeController::grounded)
        .field("crashed", &BikeController::crashed)
        .field("speed", &BikeController::speed)
        .field("lean", &BikeController::lean)
        .field("body", &BikeController::body)
        .field("frontWheel", &BikeController::frontWheel)
        .field("rearWheel", &BikeController::rearWheel)
        .field("frontWheelPosition", &BikeController::frontWheelPosition)
        .field("rearWheelPosition", &BikeController::rearWheelPosition)
        .field("wheelRadius", &BikeController::wheelRadius)
        .field("suspensionTravel", &BikeController::suspensionTravel)
        .field("suspensionStiffness", &BikeController::suspensionStiffness)
        .field("suspensionDamping", &BikeController::suspensionDamping)
        .field("engineForce", &BikeController::engineForce)
        .field("maxSpeed", &BikeController::maxSpeed)
        .field("brakeForce", &BikeController::brakeForce)
        .field("grip", &BikeController::grip)
        .field("rollingResistance", &BikeController::rollingResistance)
        .field("airResistance", &BikeController::airResistance)
        .field("tractionHeight", &BikeController::tractionHeight)
        .field("maxTurnRate", &BikeController::maxTurnRate)
        .field("maxTurnAcceleration", &BikeController::maxTurnAcceleration)
        .field("leanRiseTime", &BikeController::leanRiseTime)
        .field("leanReleaseTime", &BikeController::leanReleaseTime)
        .field("leanLinearShare", &BikeController::leanLinearShare)
        .field("maxLeanAngle", &BikeController::maxLeanAngle)
        .field("maxSteerAngle", &BikeController::maxSteerAngle)
        .field("turnResponse", &BikeController::turnResponse)
        .field("balanceStiffness", &BikeController::balanceStiffness)
        .field("balanceDamping", &BikeController::balanceDamping)
        .field("airPitchAcceleration", &BikeController::airPitchAcceleration)
        .field("airMaxPitchRate", &BikeController::airMaxPitchRate)
        .field("airAlignStiffness", &BikeController::airAlignStiffness)
        .field("airAlignDamping", &BikeController::airAlignDamping)
        .field("airBalanceStiffness", &BikeController::airBalanceStiffness)
        .field("airBalanceDamping", &BikeController::airBalanceDamping)
        .field("rightingDelay", &BikeController::rightingDelay);
  }

 private:
  struct Wheel {
    bool onGround = false;
    float compression = 0;  // metres
    float spin = 0;         // degrees
  };
  struct Controls {
    float throttle = 0, brake = 0, lean = 0;
  };

  Rigidbody* findBody();
  Controls readControls();
  void resetState();
  void suspend(Rigidbody& rb, Wheel& w, const Vec3& hub, const Controls& c, bool front, float dt);
  void easeLean(float wanted, float dt);
  void steer();
  void balance(Rigidbody& rb);
  float effectiveMass(const Rigidbody& rb, const Vec3& point, const Vec3& dir) const;
  void fly(Rigidbody& rb, const Controls& c);
  void rightIfStuck(Rigidbody& rb, float dt);
  void placeWheel(GameObject* wheel, Wheel& w, const Vec3& hub, float steer);

  Wheel front_, rear_;
  float yawRate_ = 0;      // radians per second the steering asks for
  float steer_ = 0;        // degrees shown on the front wheel
  float stuckTime_ = 0;
  Vec3 heading_{0, 0, 1};  // horizontal direction of travel, kept through the air
  bool restOnEnable_ = false;
};

}  // namespace engine
