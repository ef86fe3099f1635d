/*
 * Rides a bike over the test track in frames of 1/60 second and checks what becomes of its rider
 * and of the camera that chases it. Each test builds its own Ride, which has already run one
 * second by the time the test body starts, so poses are taken from a bike at rest. The rider tests
 * note the seated pose, throw the rider with lava, and compare again after a revive. The camera
 * tests measure angles and distances between camera and bike while the frames run. A control stays
 * held until it is switched off, so a throttle set early in a test still acts near its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/reflect.h"
#include "platform/physics/cone_joint.h"
#include "platform/vehicle/bike_camera.h"
#include "platform/vehicle/tests/ride_scene.h"

namespace engine::test {
namespace {

struct Seat {
  GameObject* bone;
  Vec3 position;
  Quat rotation;
};

// The order of the result matters: the crash test compares the pelvis with seated[0], so the
// pelvis must be the first body found.
std::vector<Seat> seats(Rider& rider) {
  std::vector<Seat> out;
  for (Rigidbody* rb : rider.gameObject()->getComponentsInChildren<Rigidbody>(true))
    out.push_back({rb->gameObject(), rb->transform().localPosition(), rb->transform().localRotation()});
  return out;
}

TEST(Rider, SeatedTheRagDollRidesAlongOutOfTheWorld) {
  Ride ride;
  auto seated = seats(*ride.rider);
  ASSERT_EQ(seated.size(), 7u);
  ride.hold(VehicleControl::Throttle, true);
  ride.run(2);
  for (const Seat& s : seated) {
    EXPECT_FALSE(s.bone->getComponent<Rigidbody>()->inWorld());
    // Compared exactly, without a tolerance: while the rider sits, nothing may write to a bone's
    // local pose, not even to put back the same place with a rounding error.
    EXPECT_EQ(s.bone->transform().localPosition(), s.position);
  }
  // Only the track, the ramp and the bike are in the world.
  EXPECT_EQ(ride.engine.service<Physics>().worldObjectCount(), 3);
}

// From the bike's root a search for bodies also meets the bike's own Rigidbody. Were it handled as
// a bone, a crash and revive would leave it switched off and out of the world.
TEST(Rider, ARiderOnTheBikesRootNeverTakesTheBikeBodyForABone) {
  Ride ride;
  Rider* onRoot = ride.bike->addComponent<Rider>();
  onRoot->lava();
  onRoot->revive();
  ride.run(0.5);
  EXPECT_TRUE(ride.body->isActiveAndEnabled());
  EXPECT_TRUE(ride.body->inWorld());
}

TEST(Rider, LavaThrowsTheRiderOffAndReviveSitsThemBack) {
  Ride ride;
  AssetDb::global().add("crash", std::make_shared<AudioClip>(std::vector<float>(8000, 0.1f), 8000));
  ride.rider->crashSound->clip = AssetDb::global().find<AudioClip>("crash");
  auto seated = seats(*ride.rider);
  ride.hold(VehicleControl::Throttle, true);
  ride.run(3);
  const float bikeSpeed = ride.body->velocity.length();
  ASSERT_GT(bikeSpeed, 12);

  // Called by name here, while the second crash below calls lava() directly, so both ways in are
  // covered.
  ASSERT_EQ(callOp(*ride.rider, "Lava", nullptr), "");
  EXPECT_TRUE(ride.rider->crashed);
  EXPECT_TRUE(ride.controller->crashed);
  EXPECT_TRUE(ride.rider->crashSound->isPlaying());
  ride.run(0.1);
  Rigidbody* pelvis = ride.rider->gameObject()->find("Pelvis")->getComponent<Rigidbody>();
  EXPECT_TRUE(pelvis->inWorld());
  EXPECT_GT(pelvis->velocity.z, bikeSpeed - 3);  // carried along at the bike's speed
  // Seven bodies linked as one tree take six joints; after the revive the count must be back at 0.
  EXPECT_EQ(ride.engine.service<Physics>().jointCount(), 6);
  // The controller ignores input once crashed: the bike only rolls on.
  const float before = ride.body->velocity.length();
  // The throttle is still held, so a falling speed shows that the crashed controller takes no
  // notice of it.
  ride.run(1.5);
  EXPECT_LT(ride.body->velocity.length(), before);

  // Thrown clear of the seat, and still in one piece.
  GameObject* head = ride.rider->gameObject()->find("Head");
  GameObject* chest = ride.rider->gameObject()->find("Chest");
  EXPECT_GT(distance(pelvis->transform().localPosition(), seated[0].position), 0.5f);
  EXPECT_LT(distance(head->transform().position(), chest->transform().position()), 0.5f);
  EXPECT_GT(pelvis->transform().position().y, 0);

  ASSERT_EQ(callOp(*ride.rider, "Revive", nullptr), "");
  EXPECT_FALSE(ride.rider->crashed);
  EXPECT_FALSE(ride.controller->crashed);
  for (const Seat& s : seated) {
    EXPECT_EQ(s.bone->transform().localPosition(), s.position) << s.bone->name;
    EXPECT_LT(angleBetween(s.bone->transform().localRotation(), s.rotation), 0.01f) << s.bone->name;
    EXPECT_FALSE(s.bone->getComponent<Rigidbody>()->inWorld());
  }
  // Nothing presses the throttle again: it has been held since the start, and reviving alone must
  // make it count once more.
  ride.run(1.5);
  EXPECT_GT(ride.body->velocity.length(), before);  // riding again
  for (const Seat& s : seated) EXPECT_EQ(s.bone->transform().localPosition(), s.position) << s.bone->name;
  EXPECT_EQ(ride.engine.service<Physics>().jointCount(), 0);

  // A second crash works the same way.
  ride.rider->lava();
  ride.run(1);
  EXPECT_GT(distance(pelvis->transform().localPosition(), seated[0].position), 0.5f);
  // The asset store is global and outlives this test, so the clip is taken out again.
  AssetDb::global().remove<AudioClip>("crash");
}

TEST(Rider, ThrownTheRagDollGoesLimpTumblingWithItsLimbsTrailing) {
  Ride ride;
  GameObject* rider = ride.rider->gameObject();
  // The limb's rotation as seen from the bone it hangs on. If both turn by the same 90 degrees the
  // result is unchanged, so only bending at the joint shows up, not the tumbling of the whole
  // doll.
  auto relative = [&](const char* limb, const char* on) {
    return rider->find(on)->transform().rotation().inverse() * rider->find(limb)->transform().rotation();
  };
  struct Joint {
    const char *limb, *on;
    Quat seated;
    float most = 0;  // degrees the joint turned from the seated pose
  };
  std::vector<Joint> joints;
  for (auto [limb, on] : {std::pair{"Head", "Chest"}, {"ArmL", "Chest"}, {"ArmR", "Chest"}, {"LegL", "Pelvis"}, {"LegR", "Pelvis"}})
    joints.push_back({limb, on, relative(limb, on), 0});
  ride.hold(VehicleControl::Throttle, true);
  ride.run(3);
  const Quat seatedChest = rider->find("Chest")->transform().rotation();
  ride.rider->lava();
  float tumble = 0;
  ride.run(0.8, [&] {
    // The largest angle of the 48 frames is kept, because a limb may swing out and be back near
    // its seated pose by the last one.
    for (Joint& j : joints) j.most = std::fmax(j.most, angleBetween(relative(j.limb, j.on), j.seated));
    tumble = std::fmax(tumble, angleBetween(rider->find("Chest")->transform().rotation(), seatedChest));
  });
  for (const Joint& j : joints) EXPECT_GT(j.most, 15) << j.limb << " stayed stiff on " << j.on;
  EXPECT_GT(tumble, 45);  // not thrown upright like a statue
}

// How far off the middle of the screen, sideways, the bike is: degrees from the
// camera's forward axis.
float offCentre(const GameObject& camera, const Vec3& bike) {
  // The dot product of a unit vector with the camera's right is the sine of the sideways angle:
  // 0.5 gives 30 degrees. The clamp keeps a product rounded just past 1 from turning asin into
  // NaN.
  const Vec3 to = (bike - camera.transform().position()).normalized();
  return std::asin(clampf(dot(to, camera.transform().right()), -1, 1)) * kRad2Deg;
}

TEST(BikeCamera, ChasesTheBikeFromBehindAndKeepsItInTheMiddleThroughABend) {
  Ride ride;
  GameObject* camera = ride.engine.createObject("BikeCam");
  auto* chase = camera->addComponent<BikeCamera>();
  chase->target = ride.bike;
  ride.hold(VehicleControl::Throttle, true);
  ride.run(3);
  ride.hold(VehicleControl::Right, true);
  float worst = 0;
  ride.run(2, [&] { worst = std::fmax(worst, std::fabs(offCentre(*camera, ride.position()))); });
  EXPECT_GT(ride.bike->transform().forward().x, 0.3f);  // it did turn
  EXPECT_LT(worst, 4);
  ride.hold(VehicleControl::Right, false);
  ride.run(2);
  const Vec3 bike = ride.position();
  const Vec3 cam = camera->transform().position();
  // Flattened to the ground, so that bumps in the ride do not tilt the direction the camera is
  // measured against.
  const Vec3 travel = Vec3(ride.body->velocity.x, 0, ride.body->velocity.z).normalized();
  const Vec3 gap = bike - cam;
  EXPECT_GT(dot(gap, travel), 0.9f * chase->distance);  // behind it, where it is heading
  // The cross product is the level direction at right angles to the travel, which leaves just the
  // sideways part of the gap.
  EXPECT_LT(std::fabs(dot(gap, cross(Vec3::up(), travel))), 0.5f);
  EXPECT_NEAR(cam.y - bike.y, chase->height, 0.3f);
  EXPECT_LT(std::fabs(offCentre(*camera, bike)), 1);

  // Switched off it stays put; switched on it snaps back behind the bike.
  chase->setEnabled(false);
  ride.run(1);
  EXPECT_EQ(camera->transform().position(), cam);
  chase->setEnabled(true);
  // Exactly one frame, so the camera has to jump: the bike has ridden on for a second. Distance
  // plus height is never less than the straight line between the two.
  ride.run(1.0 / 60);
  EXPECT_LT(distance(camera->transform().position(), ride.position()), chase->distance + chase->height);
}

TEST(BikeCamera, AWallBehindTheBikePullsTheCameraInFrontOfIt) {
  Ride ride;
  // The wall is 0.4 thick around z = -3, so its face towards the bike lies at -2.8, the limit
  // tested below.
  slab(ride.engine, "Wall", {0, 3, -3}, {10, 6, 0.4f});
  GameObject* camera = ride.engine.createObject("BikeCam");
  auto* chase = camera->addComponent<BikeCamera>();
  chase->target = ride.bike;
  ride.run(0.5);
  const Vec3 cam = camera->transform().position();
  EXPECT_GT(cam.z, -3 + 0.2f);  // on the bike's side of the wall
  EXPECT_LT(cam.z, ride.position().z);
  EXPECT_LT(std::fabs(offCentre(*camera, ride.position())), 1);
}

}  // namespace
}  // namespace engine::test
