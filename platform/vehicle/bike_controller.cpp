#include "platform/vehicle/bike_controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

float wrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

Rigidbody* BikeController::findBody() {
  if (!body) body = gameObject()->getComponentInParent<Rigidbody>();
  return body.get();
}

void BikeController::awake() { findBody(); }

void BikeController::resetState() {
  front_ = rear_ = Wheel{};
  yawRate_ = steer_ = stuckTime_ = lean = 0;
  grounded = false;
  speed = 0;
  if (Rigidbody* rb = findBody()) {
    Vec3 f = flat(rb->transform().forward());
    if (f.sqrLength() > 1e-4f) heading_ = f.normalized();
  }
}

void BikeController::onEnable() {
  resetState();
  Rigidbody* rb = findBody();
  if (restOnEnable_ && rb) rb->teleport(rb->transform().position(), rb->transform().rotation());
  restOnEnable_ = false;
}

void BikeController::onDisable() {
  // Switched off with its object (not just the component): it comes back at rest.
  if (!gameObject()->activeInHierarchy()) restOnEnable_ = true;
  grounded = false;
  speed = 0;
}

BikeController::Controls BikeController::readControls() {
  Controls c;
  if (acceptsInput && !crashed) {
    Input& in = engine().service<Input>();
    c.throttle = clamp01(in.throttle());
    c.brake = clamp01(in.brake());
    c.lean = clampf(in.lean(), -1, 1);
  }
  if (brake) c.brake = 1;
  return c;
}

void BikeController::fixedUpdate() {
  Rigidbody* rb = findBody();
  if (!rb || !rb->inWorld() || rb->isKinematic) {
    grounded = false;
    return;
  }
  const float dt = static_cast<float>(engine().time().deltaTime);
  const Controls c = readControls();
  easeLean(c.lean, dt);
  if (grounded) steer();
  else yawRate_ = steer_ = 0;
  suspend(*rb, front_, frontWheelPosition, c, true, dt);
  suspend(*rb, rear_, rearWheelPosition, c, false, dt);
  grounded = front_.onGround || rear_.onGround;
  const Transform& t = rb->transform();
  speed = dot(rb->velocity, t.forward());
  if (grounded) {
    Vec3 f = flat(t.forward());
    if (f.sqrLength() > 1e-4f) heading_ = f.normalized();
    balance(*rb);
  } else {
    fly(*rb, c);
  }
  const float v = rb->velocity.length();
  if (v > 0) rb->addForce(rb->velocity * (-airResistance * v));
  rightIfStuck(*rb, dt);
  placeWheel(frontWheel.get(), front_, frontWheelPosition, steer_);
  placeWheel(rearWheel.get(), rear_, rearWheelPosition, 0);
}

void BikeController::suspend(Rigidbody& rb, Wheel& w, const Vec3& hub, const Controls& c, bool front, float dt) {
  const Transform& t = rb.transform();
  const Vec3 up = t.up();
  const Vec3 origin = t.transformPoint(hub + Vec3::up() * suspensionTravel);
  const float length = suspensionTravel + wheelRadius;
  RaycastHit hit;
  if (!engine().service<Physics>().raycast(origin, -up, length, kDefaultRaycastLayers, hit, &rb)) {
    w.onGround = false;
    w.compression = 0;
    return;
  }
  w.onGround = true;
  w.compression = clampf(length - hit.distance, 0, suspensionTravel);
  Vec3 pv = rb.pointVelocity(hit.point);
  if (hit.rigidbody) pv -= hit.rigidbody->pointVelocity(hit.point);
  const float closing = -dot(pv, up);
  const float load = std::fmax(0.0f, suspensionStiffness * w.compression + suspensionDamping * closing);
  // Along the bike's own axis, through the centre of mass: the balance assist, not
  // the ground, decides how the bike leans.
  rb.addForceAtPosition(up * load, hit.point);

  // The contact patch: drive and brakes along the wheel, grip across it. Side
  // grip works at the height of the centre of mass, where it cannot rock the bike
  // (the balance assist owns the lean) and where its pull is easy to meter.
  const Vec3 n = hit.normal;
  Vec3 heading = t.forward();
  if (front) heading = Quat::angleAxis(steer_, up) * heading;
  const Vec3 along = heading - n * dot(heading, n);
  if (along.sqrLength() < 1e-6f) return;
  const Vec3 f = along.normalized();
  const Vec3 s = cross(n, f);
  const Vec3 com = rb.worldCenterOfMass();
  const Vec3 high = hit.point + up * dot(com - hit.point, up);
  Vec3 sideVelocity = rb.pointVelocity(high);
  if (hit.rigidbody) sideVelocity -= hit.rigidbody->pointVelocity(hit.point);
  const float vf = dot(pv, f), vs = dot(sideVelocity, s);
  const float share = rb.mass * 0.5f;
  // Braking never pushes a wheel past standstill: at most half of what would stop
  // its share of the bike in one step, so the two wheels together settle rather
  // than rock back and forth.
  const float stopping = 0.5f * share * std::fabs(vf) / dt;
  float drive = 0;
  if (!front && c.throttle > 0) {
    const float r = clampf(vf / std::fmax(maxSpeed, 0.1f), 0, 1);
    drive = c.throttle * engineForce * (1 - r * r);
  }
  const float resist = c.brake * brakeForce * 0.5f + rollingResistance * load;
  float longitudinal = drive - signOf(vf) * std::fmin(resist, stopping);
  if (c.brake > 0 && std::fabs(vf) < 0.5f) {
    // Held on the brakes: the tyres also take up what pushes the bike along,
    // so it stands still on a slope instead of creeping.
    const float along = dot(Vec3(0, -kGravity, 0) * share + up * load, f);
    longitudinal -= clampf(along, -resist, resist);
  }
  // Half of what would cancel the slide in one step, for the mass the push meets
  // there (the body turns as well as shifts): firm, and stable at the step rate.
  float lateral = -vs * effectiveMass(rb, high, s) / dt * 0.5f;
  const float limit = grip * load;
  const float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
  if (total > limit && total > 0) {
    longitudinal *= limit / total;
    lateral *= limit / total;
  }
  const Vec3 drivePoint = hit.point + up * (dot(com - hit.point, up) * clamp01(tractionHeight));
  rb.addForceAtPosition(f * longitudinal, drivePoint);
  rb.addForceAtPosition(s * lateral, high);
}

float BikeController::effectiveMass(const Rigidbody& rb, const Vec3& point, const Vec3& dir) const {
  const Quat toLocal = rb.transform().rotation().inverse();
  const Vec3 arm = toLocal * cross(point - rb.worldCenterOfMass(), dir);
  const Vec3 inertia = rb.inertiaTensor();
  float k = 1 / std::fmax(rb.mass, 1e-3f);
  if (inertia.x > 0) k += arm.x * arm.x / inertia.x;
  if (inertia.y > 0) k += arm.y * arm.y / inertia.y;
  if (inertia.z > 0) k += arm.z * arm.z / inertia.z;
  return 1 / k;
}

void BikeController::easeLean(float wanted, float dt) {
  // Towards upright (or across to the other side) at the release rate, further
  // out at the rise rate: a key is a step, the rider's lean is not.
  const bool easingOff = wanted * lean < 0 || std::fabs(wanted) < std::fabs(lean);
  const float time = easingOff ? leanReleaseTime : leanRiseTime;
  const float most = time > 0 ? dt / time : 2.0f;
  lean = clampf(lean + clampf(wanted - lean, -most, most), -1, 1);
}

void BikeController::steer() {
  // Lean asks for a yaw rate: the sideways acceleration it means is capped, and a
  // bike at walking pace hardly turns. The front wheel turns to match, so its grip
  // carries the turn instead of fighting it.
  const float av = std::fabs(speed);
  const float cap = std::fmin(maxTurnRate * kDeg2Rad, maxTurnAcceleration / std::fmax(av, 0.5f));
  const float linear = clamp01(leanLinearShare);
  const float ask = lean * (linear + (1 - linear) * std::fabs(lean));
  yawRate_ = ask * cap * clamp01(av / 3) * (speed < 0 ? -1.0f : 1.0f);
  const float wheelBase = distance(frontWheelPosition, rearWheelPosition);
  const float angle = std::atan(yawRate_ * wheelBase / std::fmax(av, 1.0f)) * kRad2Deg * (speed < 0 ? -1.0f : 1.0f);
  steer_ = clampf(angle, -maxSteerAngle, maxSteerAngle);
}

void BikeController::balance(Rigidbody& rb) {
  const Transform& t = rb.transform();
  const Vec3 fwd = t.forward();
  const Vec3 w = rb.angularVelocity;
  const float yaw = dot(w, Vec3::up());
  rb.addTorque(Vec3::up() * ((yawRate_ - yaw) * turnResponse), ForceMode::Acceleration);

  // Tilt into the turn as much as the turn needs; positive roll is to the right.
  const float needed = std::atan2(speed * yaw, kGravity);
  const float target = clampf(needed, -maxLeanAngle * kDeg2Rad, maxLeanAngle * kDeg2Rad);
  const float roll = std::asin(clampf(-t.right().y, -1, 1));
  const float rollRate = -dot(w, fwd);
  const float accel = balanceStiffness * (target - roll) - balanceDamping * rollRate;
  rb.addTorque(fwd * (-accel), ForceMode::Acceleration);
}

void BikeController::fly(Rigidbody& rb, const Controls& c) {
  const Transform& t = rb.transform();
  const Vec3 fwd = t.forward(), right = t.right(), up = t.up();
  const Vec3 w = rb.angularVelocity;
  const float pitchRate = dot(w, right);  // positive: nose going down
  if (c.lean != 0) {
    const float wanted = c.lean * airMaxPitchRate * kDeg2Rad;
    const float maxAccel = airPitchAcceleration * kDeg2Rad;
    // Reaches the wanted rate in about an eighth of a second, within the cap.
    rb.addTorque(right * clampf((wanted - pitchRate) * 8, -maxAccel, maxAccel), ForceMode::Acceleration);
  } else {
    // Nose up along the flight path (level when falling slowly), the short way round.
    const Vec3 vel = rb.velocity;
    const float across = dot(vel, heading_);
    const float path = vel.length() > 2 ? std::atan2(vel.y, std::fmax(std::fabs(across), 0.1f)) : 0;
    const float target = clampf(path, -35 * kDeg2Rad, 35 * kDeg2Rad);
    const float pitch = std::atan2(dot(fwd, Vec3::up()), dot(fwd, heading_));
    const float noseUp = airAlignStiffness * wrapAngle(target - pitch) + airAlignDamping * pitchRate;
    rb.addTorque(right * (-noseUp), ForceMode::Acceleration);
  }
  const float roll = std::asin(clampf(-right.y, -1, 1));
  const float rollRate = -dot(w, fwd);
  const float level = -airBalanceStiffness * roll - airBalanceDamping * rollRate;
  rb.addTorque(fwd * (-level), ForceMode::Acceleration);
  rb.addTorque(up * (-dot(w, up) * airBalanceDamping), ForceMode::Acceleration);
}

void BikeController::rightIfStuck(Rigidbody& rb, float dt) {
  const Transform& t = rb.transform();
  const bool upset = t.up().y < 0.3f;
  const bool still = rb.velocity.length() < 2 && rb.angularVelocity.length() < 2;
  stuckTime_ = upset && still ? stuckTime_ + dt : 0;
  if (stuckTime_ < rightingDelay) return;
  // Back on its wheels where it lies, facing the way it was going.
  Vec3 f = flat(t.forward());
  f = f.sqrLength() > 1e-2f ? f.normalized() : heading_;
  Vec3 at = t.position();
  RaycastHit hit;
  const float standing = -(frontWheelPosition.y - wheelRadius);
  if (engine().service<Physics>().raycast(at + Vec3::up() * 2, -Vec3::up(), 6, kDefaultRaycastLayers, hit, &rb))
    at.y = hit.point.y + standing + 0.1f;
  else
    at.y += standing;
  rb.teleport(at, Quat::lookRotation(f, Vec3::up()));
  resetState();
  heading_ = f;
}

void BikeController::placeWheel(GameObject* wheel, Wheel& w, const Vec3& hub, float steer) {
  if (!wheel) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  w.spin = std::fmod(w.spin + speed / std::fmax(wheelRadius, 0.01f) * dt * kRad2Deg, 360.0f);
  wheel->transform().setLocalPosition(hub + Vec3::up() * w.compression);
  wheel->transform().setLocalRotation(Quat::angleAxis(steer, Vec3::up()) * Quat::angleAxis(w.spin, Vec3::right()));
}

MS_REGISTER(BikeController, 0);

}  // namespace engine
