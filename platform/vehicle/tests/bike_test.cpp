/*
 * Rides a complete simulated bike through its controls and checks where it ends up, how far it
 * tips and what the controller reports. A test builds its own Ride, holds or releases controls,
 * and lets run() advance the simulation while a callback samples values that a check at the end
 * would miss, such as the lowest upright value. Held controls stay held across run() calls until
 * released. Most limits are bands around the default tuning in BikeController, so changing a
 * default there can move a result out of its band.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/vehicle/engine_sound.h"
#include "platform/vehicle/tests/ride_scene.h"

namespace engine::test {
namespace {

// Nothing is run first, so Ride has to hand the bike over already settled. Let out, the wheels
// reach 0.35 + 0.33 = 0.68 m below the body's origin; resting at 0.58 leaves the springs pressed
// in by about 0.1 m.
TEST(Bike, RestsUprightOnItsSuspension) {
  Ride ride;
  EXPECT_TRUE(ride.controller->grounded);
  EXPECT_GT(ride.up(), 0.99f);
  EXPECT_NEAR(ride.position().y, 0.58f, 0.05f);
  EXPECT_LT(ride.body->velocity.length(), 0.05f);
}

TEST(Bike, TenSecondsOfThrottleGoForwardUprightAndGrounded) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  float lowestUp = 1;
  int airborne = 0;
  ride.run(10, [&] {
    lowestUp = std::fmin(lowestUp, ride.up());
    airborne += ride.controller->grounded ? 0 : 1;
  });
  Vec3 p = ride.position();
  // 150 m in 10 s means an average above 15 m/s, standing start included.
  EXPECT_GT(p.z, 150);
  EXPECT_LT(std::fabs(p.x), 0.5f);
  EXPECT_GT(lowestUp, 0.95f);
  EXPECT_EQ(airborne, 0);
  EXPECT_GT(ride.controller->speed, 20);
  EXPECT_LE(ride.controller->speed, ride.controller->maxSpeed);
}

TEST(Bike, TheEngineNoteClimbsWithSpeedAndFallsBackToIdle) {
  Ride ride;
  // The source goes on the same object as the EngineSound, because start() looks for it there and
  // nowhere else.
  auto* source = ride.bike->addComponent<AudioSource>();
  auto* note = ride.bike->addComponent<EngineSound>();
  ride.run(1);
  EXPECT_NEAR(source->pitch, note->idlePitch, 0.02f);
  EXPECT_NEAR(source->volume, note->idleVolume, 0.02f);
  ride.hold(VehicleControl::Throttle, true);
  ride.run(6);
  const float fast = note->idlePitch + (note->topPitch - note->idlePitch) * 0.7f;
  EXPECT_GT(source->pitch, fast);
  EXPECT_LE(source->pitch, note->topPitch);
  EXPECT_GT(source->volume, note->idleVolume);
  // A crash drops it to idle even while the bike still slides.
  ride.controller->crashed = true;
  // At a response of 6, one second leaves exp(-6), about 0.25 %, of the gap: at most 1.1 * 0.0025
  // = 0.003 of pitch, well inside the tolerance.
  ride.run(1);
  EXPECT_NEAR(source->pitch, note->idlePitch, 0.02f);
}

TEST(Bike, BrakingStopsItAndHoldsIt) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(4);
  ASSERT_GT(ride.controller->speed, 14);
  ride.hold(VehicleControl::Throttle, false);
  ride.hold(VehicleControl::Brake, true);
  double stoppedAfter = -1, t = 0;
  float lowestUp = 1;
  ride.run(5, [&] {
    t += kFrame;
    lowestUp = std::fmin(lowestUp, ride.up());
    // Keeps the first moment the bike is nearly still; -1 means it never stopped and fails the
    // check below.
    if (stoppedAfter < 0 && ride.body->velocity.length() < 0.05f) stoppedAfter = t;
  });
  EXPECT_GT(stoppedAfter, 0);
  EXPECT_LT(stoppedAfter, 3);
  EXPECT_GT(lowestUp, 0.95f);
  Vec3 held = ride.position();
  ride.run(1);
  EXPECT_LT(distance(ride.position(), held), 0.02f);
}

TEST(Bike, WithoutAcceptsInputItCoastsAndTheBrakeFlagStillStopsIt) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(3);
  const float v0 = ride.controller->speed;
  ASSERT_GT(v0, 10);
  ride.controller->acceptsInput = false;  // the throttle stays held
  // Leaves out vertical speed, so movement on the suspension does not count as speeding up.
  auto rolling = [&] { return Vec3(ride.body->velocity.x, 0, ride.body->velocity.z).length(); };
  float last = rolling();
  bool slowedEveryFrame = true;
  ride.run(3, [&] {
    slowedEveryFrame = slowedEveryFrame && rolling() <= last + 1e-3f;
    last = rolling();
  });
  EXPECT_TRUE(slowedEveryFrame);
  // From 20 m/s the bike must end between 12 and 19.5: the lower limit rules out braking, the
  // upper one a throttle that still drives.
  EXPECT_GT(last, 0.6f * v0);  // rolling on, not braking
  EXPECT_LT(last, v0 - 0.5f);
  EXPECT_GT(ride.up(), 0.95f);

  ride.controller->brake = true;
  ride.run(4);
  EXPECT_LT(rolling(), 0.02f);
}

TEST(Bike, LeaningTurnsItAndTiltsItIntoTheTurn) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(2);
  ride.hold(VehicleControl::Right, true);
  float mostRoll = 0;
  // The right axis dips as the bike rolls right, so -right().y is the sine of the roll; a roll to
  // the left never raises the maximum.
  ride.run(1.5, [&] { mostRoll = std::fmax(mostRoll, -ride.bike->transform().right().y); });
  EXPECT_GT(ride.position().x, 2);               // went right
  EXPECT_GT(ride.bike->transform().forward().x, 0.3f);
  EXPECT_GT(mostRoll, std::sin(10 * kDeg2Rad));  // leaning right, top to the right
  EXPECT_TRUE(ride.controller->grounded);
  ride.hold(VehicleControl::Right, false);
  ride.run(2);
  EXPECT_GT(ride.up(), 0.97f);  // straightened up again
}

// Zero along +z and positive to the right, within -180..180. Plain differences of two headings
// hold only while the turn does not cross 180.
float headingOf(const Ride& ride) {
  const Vec3 f = ride.bike->transform().forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

// At full speed: how far a lean of `seconds` (from a key, or from a stick when
// `stick`) turns the bike once it has settled, and the most it rolled.
struct Turn {
  float degrees, roll, upAfter;
};
// The throttle stays held throughout. Roll is watched during the settling too, since it can peak
// after the lean is let go, and only rolls to the right count.
Turn turnAtFullSpeed(double seconds, bool stick = false) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(8);
  const float before = headingOf(ride);
  float roll = 0;
  const auto watch = [&] { roll = std::fmax(roll, std::asin(-ride.bike->transform().right().y) * kRad2Deg); };
  if (stick) ride.input->setGamepadAxes(0, 0, 1);
  else ride.hold(VehicleControl::Right, true);
  ride.run(seconds, watch);
  if (stick) ride.input->setGamepadAxes(0, 0, 0);
  else ride.hold(VehicleControl::Right, false);
  ride.run(2, watch);
  return {headingOf(ride) - before, roll, ride.up()};
}

TEST(Bike, AtFullSpeedATapCorrectsAndAHeldLeanTurnsFirmly) {
  struct Case {
    double seconds;
    float least, most;  // degrees of heading
  };
  // The turn must grow faster than the time held: eight times as long has to give at least nine
  // times the degrees. A full lean at 24 m/s asks for 7 / 24 rad/s, about 17 degrees a second, so
  // 0.8 s stays below 14.
  for (const Case& c : {Case{0.1, 0.05f, 1}, Case{0.2, 0.8f, 2.5f}, Case{0.3, 2, 5.5f}, Case{0.8, 9, 14}}) {
    const Turn t = turnAtFullSpeed(c.seconds);
    EXPECT_GT(t.degrees, c.least) << c.seconds << " s";
    EXPECT_LT(t.degrees, c.most) << c.seconds << " s";
    EXPECT_LT(t.roll, 36) << c.seconds << " s";
    EXPECT_GT(t.upAfter, 0.99f) << c.seconds << " s: upright again";
  }
}

TEST(Bike, LeanEasesInAndOutAndAStickFeelsLikeTheKeys) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(3);
  ride.hold(VehicleControl::Left, true);
  ride.run(2 * kFrame);
  EXPECT_LT(ride.controller->lean, 0);
  // With 0.02 s frames, two frames of a 0.3 s rise come to about 0.13.
  EXPECT_GT(ride.controller->lean, -0.15f);
  ride.run(ride.controller->leanRiseTime + 0.05);
  // An exact match: the easing has to arrive at full lean, not just approach it.
  EXPECT_FLOAT_EQ(ride.controller->lean, -1);
  // Straight across to the other side: through upright first, at the release rate.
  ride.hold(VehicleControl::Left, false);
  ride.hold(VehicleControl::Right, true);
  ride.run(ride.controller->leanReleaseTime * 0.5);
  // Half the release time should leave about -0.5. A lean that jumped to the new side would
  // already be positive.
  EXPECT_LT(ride.controller->lean, -0.3f);
  ride.hold(VehicleControl::Right, false);
  ride.run(ride.controller->leanReleaseTime);
  EXPECT_FLOAT_EQ(ride.controller->lean, 0);

  EXPECT_NEAR(turnAtFullSpeed(0.8, true).degrees, turnAtFullSpeed(0.8).degrees, 0.1f);
}

TEST(Bike, ALeanTapTurnsItAsMuchOnAClimbAsOnTheFlat) {
  // The heading after a short tap and a settle, on flat ground and up a long 7 degree slope.
  const auto turnAfterTap = [](float slope) {
    Ride ride({-kRampLane, 0.6f, 0});
    if (slope != 0) {
      // The slab spans z 10 to 210 and its top starts level with the road. At 7 degrees it rises
      // 200 * 0.123 = 24.6 m, and the negative pitch lifts the far end.
      const float rise = 200 * std::tan(slope * kDeg2Rad);
      slab(ride.engine, "Climb", {-kRampLane, rise / 2 - 0.25f, 110}, {20, 0.5f, 200.0f / std::cos(slope * kDeg2Rad)},
           -slope);
    }
    ride.hold(VehicleControl::Throttle, true);
    ride.run(2.5);
    const Vec3 before = ride.bike->transform().forward();
    ride.hold(VehicleControl::Right, true);
    ride.run(0.25);
    ride.hold(VehicleControl::Right, false);
    ride.run(2);
    const Vec3 after = ride.bike->transform().forward();
    return std::atan2(after.x, after.z) * kRad2Deg - std::atan2(before.x, before.z) * kRad2Deg;
  };
  const float flat = turnAfterTap(0);
  const float climb = turnAfterTap(7);
  // Without this, two taps that turned nothing would agree and pass.
  EXPECT_GT(flat, 1);
  EXPECT_NEAR(climb, flat, 2);
}

TEST(Bike, OffTheRampItFliesAndLandsUprightWithNoInput) {
  Ride ride({kRampLane, 0.6f, 0});
  ride.hold(VehicleControl::Throttle, true);
  double air = 0, longestAir = 0;
  bool tookOff = false;
  ride.run(12, [&] {
    if (ride.position().z > 40) ride.release();  // hands off from the lip on
    if (!ride.controller->grounded) {
      air += kFrame;
      // Only air time past z = 43 counts as the take-off, so a hop earlier on cannot satisfy the
      // test.
      tookOff = tookOff || ride.position().z > 43;
    } else {
      // Recorded on touching down, so a flight still going on at the end is not counted.
      longestAir = std::fmax(longestAir, air);
      air = 0;
    }
  });
  EXPECT_TRUE(tookOff);
  EXPECT_GT(longestAir, 0.6);
  EXPECT_GT(ride.position().z, 60);
  EXPECT_TRUE(ride.controller->grounded);
  EXPECT_GT(ride.up(), 0.97f);
}

TEST(Bike, InTheAirLeanPitchesItRoundForAFlip) {
  Ride ride;
  // High enough that 1.6 s of falling, some 13 m under normal gravity, ends far above the road.
  ride.body->teleport({0, 60, 0}, Quat::identity());
  ride.hold(VehicleControl::Left, true);
  float turned = 0;
  float worstRoll = 0;
  ride.run(1.6, [&] {
    // Sums the pitch rate because an angle read from the rotation would wrap before a full turn.
    // Reaching 300 degrees/s at 600 per second squared takes 0.5 s and 75 degrees; the other 1.1 s
    // adds 330, so 405 is within reach.
    turned += -ride.body->angularVelocity.x * static_cast<float>(kFrame);  // nose up about -x
    worstRoll = std::fmax(worstRoll, std::fabs(ride.bike->transform().right().y));
  });
  EXPECT_FALSE(ride.controller->grounded);
  EXPECT_GT(turned * kRad2Deg, 360);
  EXPECT_LT(worstRoll, 0.1f);  // a clean backflip, not a tumble
}

TEST(Bike, OnItsBackForTwoSecondsItIsSetBackOnItsWheels) {
  Ride ride;
  ride.body->teleport({0, 0.4f, 20}, Quat::euler(0, 0, 180));
  // Still short of the 2 s rightingDelay, so the bike must not have been turned over yet; the next
  // 1.5 s passes it.
  ride.run(1.5);
  EXPECT_LT(ride.up(), -0.9f);
  ride.run(1.5);
  EXPECT_GT(ride.up(), 0.99f);
  EXPECT_NEAR(ride.position().z, 20, 0.5f);
  ride.run(1);
  EXPECT_TRUE(ride.controller->grounded);
}

TEST(Bike, SwitchingTheControllerObjectOffAndOnStopsTheBike) {
  Ride ride;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(3);
  ride.release();
  GameObject* brain = ride.controller->gameObject();
  brain->setActive(false);
  EXPECT_FALSE(ride.controller->grounded);
  brain->setActive(true);
  EXPECT_EQ(ride.body->velocity, Vec3::zero());
  ride.run(0.5);
  EXPECT_LT(ride.body->velocity.length(), 0.3f);  // just settling on its springs

  // Only the component switched: the bike keeps rolling.
  ride.hold(VehicleControl::Throttle, true);
  ride.run(2);
  const float v = ride.body->velocity.length();
  ride.controller->setEnabled(false);
  ride.run(0.1);
  ride.controller->setEnabled(true);
  ride.run(0.1);
  // Losing less than 1 m/s shows that switching the component does not reset the bike as switching
  // its object does.
  EXPECT_GT(ride.body->velocity.length(), v - 1);
}

TEST(Bike, PlacedByHandAfterASwitchOffItLandsFacingTheWayItWasPut) {
  // What a respawn does: the controller's object off and on, then the bike set
  // down turned, a little above the road.
  for (float yaw : {60.0f, -90.0f, 170.0f}) {
    SCOPED_TRACE(yaw);
    Ride ride;
    ride.hold(VehicleControl::Throttle, true);
    ride.run(3);
    ride.release();
    GameObject* brain = ride.controller->gameObject();
    brain->setActive(false);
    brain->setActive(true);
    ride.bike->transform().setPosition({0, 1.4f, 100});
    ride.bike->transform().setRotation(Quat::euler(0, yaw, 0));
    ride.run(2);
    // The ride before went along +z, so a heading kept from it would show up as a large error. The
    // remainder handles the wrap: a heading of -179 against 170 gives 11, not -349.
    EXPECT_NEAR(std::remainder(headingOf(ride) - yaw, 360.0f), 0, 2);
    EXPECT_GT(ride.up(), 0.99f);
    EXPECT_LT(ride.body->velocity.length(), 0.3f);
    EXPECT_TRUE(ride.controller->grounded);
  }
}

// Covers throttle, steering, the ramp lane and braking in one run. A new Ride per call keeps state
// from carrying over.
Vec3 scriptedRide() {
  Ride ride({kRampLane, 0.6f, 0});
  ride.hold(VehicleControl::Throttle, true);
  ride.run(2.5);
  ride.hold(VehicleControl::Left, true);
  ride.run(0.4);
  ride.hold(VehicleControl::Left, false);
  ride.run(5);
  ride.hold(VehicleControl::Brake, true);
  ride.run(2);
  return ride.position();
}

TEST(Bike, TheSameRideTwiceEndsOnTheSameBits) {
  Vec3 a = scriptedRide();
  Vec3 b = scriptedRide();
  // Compares bytes, so even 0 and -0 count as different.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof(Vec3)), 0);
}

}  // namespace
}  // namespace engine::test
