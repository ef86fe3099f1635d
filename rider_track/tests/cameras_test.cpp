// The gameplay cameras: the follow camera's offsets, the C-key cycle, the chase
// and look-at cameras and the orbit clamp.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/input/input.h"
#include "rider_track/camera_controller.h"
#include "rider_track/camera_index_change.h"
#include "rider_track/camera_mouse_orbit.h"
#include "rider_track/smooth_follow_camera.h"
#include "rider_track/smooth_look_at.h"

namespace {

using engine::GameObject;
using engine::Vec3;
// Drives the camera components in a live engine at 60 frames a second and checks the poses they
// settle in. The fixture gives each test its own engine and a target object; a test then builds a
// camera, changes the target or the component's fields, steps the engine and compares positions,
// directions or counters. A change to the target reaches a camera only through later steps, so
// stepping comes before the checks. Log lines count as results for the camera switcher, which is
// why the log is emptied before each test.
constexpr double kFrame = 1.0 / 60;

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class Cameras : public ::testing::Test {
 protected:
  engine::Engine e;
  GameObject* target = e.createObject("Target");
  void SetUp() override {
    engine::Log::setEcho(false);
    engine::Log::clear();
  }
  void Run(double seconds) {
    // The added 0.5 rounds to the nearest whole frame, so 0.1 s gives 6 frames even if the
    // division lands just under 6.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.step(kFrame);
  }
  CameraController* Follow(bool useRotation, float speed = 50) {
    GameObject* cam = e.createObject("FollowCam");
    cam->addComponent<engine::Camera>();
    auto* c = cam->addComponent<CameraController>();
    c->target = target;
    c->useRotation = useRotation;
    // At the default speed of 50 the step of 0.02 s gives a blend factor of 1, so the camera
    // reaches its goal in one physics step and tests can check offsets exactly.
    c->followSpeed = speed;
    return c;
  }
};

TEST_F(Cameras, FollowCameraSwingsBehindATurningTargetOnlyInItsAxes) {
  CameraController* turning = Follow(true);
  CameraController* world = Follow(false);
  Run(0.1);
  // The camera created last holds Static, yet the first goes on following its own target.
  EXPECT_EQ(CameraController::Static.get(), world);
  EXPECT_EQ(turning->_camera.get(), turning->gameObject()->getComponent<engine::Camera>());
  ExpectNear(turning->transform().position(), {0, 2, -5});
  ExpectNear(world->transform().position(), {0, 2, -5});

  // A yaw of 90 degrees turns forward from +z to +x, so an offset of 5 behind moves from z = -5 to
  // x = -5. The camera that ignores rotation keeps its place.
  target->transform().setEulerAngles({0, 90, 0});
  Run(1);
  ExpectNear(turning->transform().position(), {-5, 2, 0});
  ExpectNear(world->transform().position(), {0, 2, -5});
  // Both look at the target.
  ExpectNear(turning->transform().forward(), Vec3{5, -2, 0}.normalized());
}

TEST_F(Cameras, FollowCameraChasesByItsSpeedTimesTheStep) {
  CameraController* c = Follow(false, 5);
  e.step(kFrame);
  target->transform().setPosition({0, 0, 10});
  const Vec3 before = c->transform().position();
  while (e.time().physicsStepCount == 0 || c->goalPos.z < 1) e.step(kFrame);
  // The replay below treats each physics step since the engine started as a move toward the new
  // goal, so it holds only if the frame before the target moved ran none.
  const int64_t steps = e.time().physicsStepCount;
  Vec3 expected = before;
  // Speed 5 times the 0.02 s step is the 0.1 used here: a gap of 5 shrinks to 4.5, then to 4.05.
  // The goal is z = 10 - 5.
  for (int64_t i = 0; i < steps; ++i) expected = engine::lerp(expected, Vec3{0, 2, 5}, 0.1f);
  ExpectNear(c->transform().position(), expected, 1e-2f);
}

TEST_F(Cameras, TiltingCameraTakesTheGoalRotationAtOnceFromSpeedTwenty) {
  CameraController* c = Follow(true, 20);
  c->tiltWithSlopes = true;
  // A roll of 30 degrees alone leans the up vector to x = -0.5. The looser bound of -0.1 below
  // leaves room for the camera's downward pitch.
  target->transform().setEulerAngles({0, 0, 30});
  Run(0.1);
  EXPECT_LT(engine::angleBetween(c->transform().rotation(), c->goalRot), 0.01f);
  EXPECT_LT(c->transform().up().x, -0.1f);  // rolled with the target

  // Takes effect in the call itself; no step runs before the rotation is checked.
  c->SetMiningPosition();
  ExpectNear(c->transform().eulerAngles(), {0, 0, 0});
}

TEST_F(Cameras, CameraIndexChangeCyclesOneCameraAtATimeAndLogsEveryPress) {
  auto* switcher = e.createObject("Cameras")->addComponent<CameraIndexChange>();
  std::vector<GameObject*> cams;
  for (const char* name : {"Bike", "Chase", "Side"}) {
    cams.push_back(e.createObject(name));
    // The order of this list is the order of the cycle, and it is filled before the first step
    // because that step picks the camera to show.
    switcher->cameras.emplace_back(cams.back()->addComponent<engine::Camera>());
  }
  auto shown = [&] {
    std::vector<bool> out;
    // Switching works on whole game objects, so the active flag is what tells which camera is
    // shown.
    for (GameObject* c : cams) out.push_back(c->activeSelf());
    return out;
  };
  e.step(kFrame);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine::Log::count("Camera with name: Bike, is now enabled"), 1);

  auto& input = e.service<engine::Input>();
  std::vector<int> indices;
  // Each press is held for one frame and released for the next, so the following one counts as a
  // new press. The index goes 0, 1, 2 and wraps to 0.
  for (int press = 0; press < 3; ++press) {
    input.pressKey(engine::KeyCode::C);
    e.step(kFrame);
    input.releaseKey(engine::KeyCode::C);
    e.step(kFrame);
    indices.push_back(switcher->currentCameraIndex);
  }
  EXPECT_EQ(indices, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine::Log::count("C button has been pressed. Switching to the next camera"), 3);
  EXPECT_EQ(engine::Log::count("Camera with name: Chase, is now enabled"), 1);
  EXPECT_EQ(engine::Log::count("Camera with name: Side, is now enabled"), 1);
  // Once on the first frame and once when the cycle wraps back to it.
  EXPECT_EQ(engine::Log::count("Camera with name: Bike, is now enabled"), 2);
}

TEST_F(Cameras, AnEmptyCameraListIgnoresTheKey) {
  auto* switcher = e.createObject("Cameras")->addComponent<CameraIndexChange>();
  e.step(kFrame);
  // With no entries there is no next index to wrap to, so the call has to leave the index at 0 and
  // enable nothing.
  switcher->changeCamera();
  EXPECT_EQ(switcher->currentCameraIndex, 0);
  EXPECT_EQ(engine::Log::count("is now enabled"), 0);
}

TEST_F(Cameras, SmoothFollowSettlesBehindAndAboveItsTarget) {
  GameObject* cam = e.createObject("Chase");
  auto* chase = cam->addComponent<SmoothFollowCamera>();
  chase->target = target;
  chase->distance = 10;
  chase->height = 3;
  target->transform().setPosition({5, 1, 5});
  // Facing +x, the target has its back toward -x: 10 behind x = 5 is -5, and 3 above y = 1 is 4.
  target->transform().setEulerAngles({0, 90, 0});
  Run(5);
  ExpectNear(cam->transform().position(), {-5, 4, 5}, 0.05f);
  ExpectNear(cam->transform().forward(), (Vec3{5, 1, 5} - Vec3{-5, 4, 5}).normalized(), 0.01f);
}

TEST_F(Cameras, SmoothCamerasStayPutWithoutATarget) {
  GameObject* cam = e.createObject("Idle");
  cam->transform().setPosition({1, 2, 3});
  cam->addComponent<SmoothFollowCamera>();
  cam->addComponent<SmoothLookAt>();
  Run(1);
  ExpectNear(cam->transform().position(), {1, 2, 3});
  ExpectNear(cam->transform().forward(), {0, 0, 1});
}

TEST_F(Cameras, SmoothLookAtTurnsATenthOfTheWayEachFrameAtSixtyHertz) {
  GameObject* cam = e.createObject("Turret");
  cam->addComponent<SmoothLookAt>()->target = target;
  target->transform().setPosition({10, 0, 0});
  e.step(kFrame);
  const float first = engine::angleBetween(cam->transform().rotation(), engine::Quat::identity());
  // The target lies 90 degrees to the side, and a rate of 10 over 1/60 s closes a sixth of that,
  // 15 degrees.
  EXPECT_NEAR(first, 90 * 10 * kFrame, 0.5);
  Run(2);
  ExpectNear(cam->transform().forward(), {1, 0, 0}, 1e-3f);
}

TEST_F(Cameras, OrbitPitchIsClampedToItsLimit) {
  auto* orbit = e.createObject("Orbit")->addComponent<CameraMouseOrbit>();
  // Index 0 is left as it is, even past a full turn, while index 1 is cut from 120 to 88.
  orbit->rotation = {400, 120};
  e.step(kFrame);
  EXPECT_FLOAT_EQ(orbit->rotation[1], 88);
  EXPECT_FLOAT_EQ(orbit->rotation[0], 400);
  orbit->Sensitivity(4);
  EXPECT_FLOAT_EQ(orbit->Sensitivity(), 4);
}

}  // namespace
