#include <gtest/gtest.h>

#include "platform/core/engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, EulerDegreesRoundTripThroughTheQuaternion) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 200, 30}, {80, 45, 300}};
  for (const Vec3& e : cases) {
    Vec3 back = Quat::euler(e).eulerAngles();
    expectNear(Quat::euler(back) * Vec3::forward(), Quat::euler(e) * Vec3::forward());
    expectNear(Quat::euler(back) * Vec3::up(), Quat::euler(e) * Vec3::up());
  }
  expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
  expectNear(Quat::euler(-90, 0, 0) * Vec3::forward(), Vec3::up());
}

TEST(Transform, WorldPoseComposesThroughParents) {
  Engine e;
  GameObject* p = e.createObject("P");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalEulerAngles({0, 90, 0});
  p->transform().setLocalScale({2, 2, 2});
  GameObject* c = p->createChild("C");
  c->transform().setLocalPosition({0, 0, 1});
  expectNear(c->transform().position(), {12, 0, 0});
  expectNear(c->transform().forward(), Vec3::right());

  c->transform().setPosition({10, 5, 0});
  expectNear(c->transform().localPosition(), {0, 2.5f, 0});
  expectNear(p->transform().inverseTransformPoint(c->transform().position()), c->transform().localPosition());

  c->setParent(nullptr);
  expectNear(c->transform().position(), {10, 5, 0});
  expectNear(c->transform().forward(), Vec3::right());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  Engine e;
  GameObject* g = e.createObject("G");
  g->transform().setPosition({1, 1, 1});
  g->transform().lookAt({1, 1, 11});
  expectNear(g->transform().forward(), {0, 0, 1});
  g->transform().lookAt({-9, 1, 1});
  expectNear(g->transform().forward(), {-1, 0, 0});
  expectNear(g->transform().up(), {0, 1, 0});
}

}  // namespace
