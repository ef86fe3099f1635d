#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"

using engine::Camera;
using engine::Vec3;

namespace {

class Cameras : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
  Camera* make(const char* name, float depth) {
    auto* c = engine.createObject(name)->addComponent<Camera>();
    c->depth = depth;
    return c;
  }
  engine::Engine engine;
};

TEST_F(Cameras, TheEnabledCameraWithTheHighestDepthIsCurrent) {
  EXPECT_EQ(Camera::current(engine), nullptr);
  Camera* a = make("A", 0);
  Camera* b = make("B", 5);
  Camera* c = make("C", 2);
  EXPECT_EQ(Camera::current(engine), b);
  EXPECT_EQ(Camera::allByDepth(engine), (std::vector<Camera*>{a, c, b}));

  b->setEnabled(false);  // a disabled component does not draw
  EXPECT_EQ(Camera::current(engine), c);
  c->gameObject()->setActive(false);  // nor does one on an inactive object
  EXPECT_EQ(Camera::current(engine), a);

  // Equal depths draw in scene order: the later one ends on top.
  Camera* d = make("D", 0);
  EXPECT_EQ(Camera::allByDepth(engine), (std::vector<Camera*>{a, d}));
  EXPECT_EQ(Camera::current(engine), d);
  engine.destroy(d->gameObject());
  EXPECT_EQ(Camera::current(engine), a);
  b->setEnabled(true);
  EXPECT_EQ(Camera::current(engine), b);
}

TEST_F(Cameras, ScreenPointsBecomeRaysThroughTheView) {
  Camera* cam = make("Cam", 0);
  cam->fieldOfView = 90;
  cam->transform().setPosition(Vec3(1, 2, 3));
  cam->transform().setEulerAngles(Vec3(0, 90, 0));
  Vec3 origin, dir;
  cam->screenPointToRay(400, 300, 800, 600, origin, dir);
  const Vec3 fwd = cam->transform().forward();
  EXPECT_NEAR(distance(dir, fwd), 0.0f, 1e-5);
  EXPECT_NEAR(distance(origin, Vec3(1, 2, 3) + fwd * 0.3f), 0.0f, 1e-5);

  // The top-left corner of a square screen at 90 degrees: 45 degrees left and up.
  cam->screenPointToRay(0, 0, 600, 600, origin, dir);
  const Vec3 want = (fwd - cam->transform().right() + cam->transform().up()).normalized();
  EXPECT_NEAR(distance(dir, want), 0.0f, 1e-5);
  EXPECT_NEAR(dot(origin - Vec3(1, 2, 3), fwd), 0.3f, 1e-5);  // on the near plane
}

}  // namespace
