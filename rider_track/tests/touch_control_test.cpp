// Drag-to-spin: the drag turns the object, the release hands over the smoothed
// speed that then eases out, and the automatic spinner pauses while handled.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/auto_spinner.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/ui/pointer_router.h"
#include "rider_track/player_position.h"
#include "rider_track/touch_control.h"

namespace {

using engine::GameObject;
constexpr double kFrame = 1.0 / 60;

class Spin : public ::testing::Test {
 protected:
  engine::Engine e;
  GameObject* model = e.createObject("Model");
  TouchControl* touch = model->addComponent<TouchControl>();
  engine::AutoSpinner* spinner = model->addComponent<engine::AutoSpinner>();
  engine::PointerRouter& router = e.service<engine::PointerRouter>();
  float x = 100;

  void SetUp() override {
    // The model fills the left half of the screen.
    router.setWorldPicker([this](float px, float) { return px < 960 ? model : nullptr; });
    e.step(kFrame);
  }
  float Yaw() const {
    const engine::Vec3 f = model->transform().forward();
    return std::atan2(f.x, f.z) * 180 / engine::kPi;
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.step(kFrame);
  }
  // Presses at x, then moves by (dx, dy) pixels a frame for `frames` frames.
  void Drag(float dx, float dy, int frames, float y = 500) {
    router.press(x, y);
    e.step(kFrame);
    for (int i = 0; i < frames; ++i) {
      x += dx;
      y += dy;
      router.drag(x, y);
      e.step(kFrame);
    }
  }
};

TEST_F(Spin, ADragTurnsByThePointerAndTheReleasedSpinEasesOut) {
  spinner->rotateDegreesPerSecond = {0, 0, 0};
  Drag(10, 0, 30);
  EXPECT_FALSE(spinner->enabled());
  // 10 px a frame is 1 on the mouse axis: a degree a frame, turning left.
  EXPECT_NEAR(Yaw(), -30, 0.5);
  EXPECT_NEAR(touch->theSpeed.x, -1, 1e-4);
  EXPECT_TRUE(touch->isDragging);

  router.release(x, 500);
  e.step(kFrame);
  EXPECT_FALSE(touch->isDragging);
  const float handed = touch->theSpeed.x;
  EXPECT_NEAR(handed, -1 * (1 - kFrame), 1e-3);
  e.step(kFrame);
  EXPECT_NEAR(touch->theSpeed.x / handed, 1 - kFrame, 1e-4);  // about 1.7 % a frame
  const float yawAtRelease = Yaw();
  Run(1);
  EXPECT_LT(Yaw(), yawAtRelease - 20);  // still turning the same way
  EXPECT_GT(touch->theSpeed.x, handed * 0.5f);
}

TEST_F(Spin, TheSpinnerComesBackFourSecondsAfterTheLastRelease) {
  Drag(5, 0, 5);
  router.release(x, 500);
  Run(3);
  Drag(5, 0, 5);  // pressed again within 4 s: the pending return is cancelled
  Run(2);
  EXPECT_FALSE(spinner->enabled());
  router.release(x, 500);
  Run(3.9);
  EXPECT_FALSE(spinner->enabled());
  Run(0.2);
  EXPECT_TRUE(spinner->enabled());
}

TEST_F(Spin, APressOffTheModelNeitherStopsTheSpinnerNorDrags) {
  Drag(10, 0, 10);
  router.release(x, 500);
  Run(4.1);
  ASSERT_TRUE(spinner->enabled());
  const float easing = touch->theSpeed.x;
  ASSERT_LT(easing, 0);
  x = 1500;
  Drag(10, 0, 10);
  EXPECT_TRUE(spinner->enabled());
  EXPECT_FALSE(touch->isDragging);
  // Still easing towards zero, not following the pointer.
  EXPECT_GT(touch->theSpeed.x, easing);
  EXPECT_LT(touch->theSpeed.x, 0);
}

TEST_F(Spin, OnlyHorizontalMovementTurnsAndACameraFromBelowReversesIt) {
  spinner->setEnabled(false);
  Drag(0, 10, 20);
  EXPECT_NEAR(Yaw(), 0, 1e-3);
  router.release(x, 500);
  Run(0.1);

  GameObject* below = e.createObject("Below");
  below->addComponent<engine::Camera>();
  below->transform().setEulerAngles({0, 0, 180});
  Drag(10, 0, 10);
  EXPECT_NEAR(Yaw(), 10, 0.5);
}

TEST_F(Spin, TheAutoSpinnerTurnsAtItsRatePerScaledSecond) {
  spinner->rotateDegreesPerSecond = {0, 30, 0};
  Run(1);
  EXPECT_NEAR(Yaw(), 30, 1);
  e.time().timeScale = 0;
  Run(1);
  EXPECT_NEAR(Yaw(), 30, 1);
}

TEST(PlayerPositionTest, MovesThePlayerToTheReferenceButKeepsItsHeading) {
  engine::Engine e;
  GameObject* ref = e.createObject("Ref");
  ref->transform().setPosition({3, 4, 5});
  ref->transform().setEulerAngles({0, 90, 0});
  GameObject* player = e.createObject("Player");
  player->transform().setEulerAngles({0, 45, 0});
  auto* p = e.createObject("Placer")->addComponent<PlayerPosition>();
  p->PlayerPositionRef = ref;
  p->Player = player;
  e.step(kFrame);
  EXPECT_NEAR(player->transform().position().x, 3, 1e-5);
  EXPECT_NEAR(player->transform().position().z, 5, 1e-5);
  EXPECT_NEAR(player->transform().eulerAngles().y, 45, 1e-3);
}

}  // namespace
