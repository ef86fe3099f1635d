/*
 * Checks the transform arithmetic and, above all, the cached world pose. Hand-computed cases cover
 * Euler angles, parent chains and lookAt, compared within a small tolerance. The cache is tested
 * differently: walked() derives the pose afresh from local values, and expectSamePose demands that
 * the cached one equals it after a series of changes. worldVersion() shows whether a pose was
 * derived again or merely read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

// Compares turned directions and not the angles, since different Euler triples can stand for the
// same rotation. Forward and up together pin a rotation down.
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
  // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by the parent's 90 degrees to (2, 0, 0)
  // and moved by 10 to (12, 0, 0).
  expectNear(c->transform().position(), {12, 0, 0});
  expectNear(c->transform().forward(), Vec3::right());

  c->transform().setPosition({10, 5, 0});
  // The offset from the parent is (0, 5, 0); the turn about y leaves it alone and the scale of 2
  // halves it to 2.5.
  expectNear(c->transform().localPosition(), {0, 2.5f, 0});
  expectNear(p->transform().inverseTransformPoint(c->transform().position()), c->transform().localPosition());

  // With no second argument, a change of parent keeps the world pose and adjusts the local values.
  c->setParent(nullptr);
  expectNear(c->transform().position(), {10, 5, 0});
  expectNear(c->transform().forward(), Vec3::right());
}

// The world pose from local values alone, walked up the chain every time.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
Pose walked(const GameObject& o) {
  const engine::Transform& t = o.transform();
  if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  Pose up = walked(*o.parent());
  // Must stay the same arithmetic in the same order as Transform::recompute, including the
  // normalizing, because the results are compared with == and no tolerance.
  return {up.position + up.rotation * engine::scale(up.scale, t.localPosition()),
          (up.rotation * t.localRotation()).normalized(), engine::scale(up.scale, t.localScale())};
}

void expectSamePose(const GameObject& o) {
  Pose w = walked(o);
  const engine::Transform& t = o.transform();
  EXPECT_TRUE(t.position() == w.position) << o.path();
  EXPECT_TRUE(t.rotation() == w.rotation) << o.path();
  EXPECT_TRUE(t.lossyScale() == w.scale) << o.path();
}

TEST(Transform, CachedWorldPoseFollowsEveryChangeAbove) {
  Engine e;
  GameObject* root = e.createObject("Root");
  GameObject* mid = root->createChild("Mid");
  GameObject* leaf = mid->createChild("Leaf");
  GameObject* other = e.createObject("Other");
  other->transform().setLocalPosition({-3, 1, 2});
  other->transform().setLocalEulerAngles({0, 45, 10});
  mid->transform().setLocalPosition({1, 2, 3});
  leaf->transform().setLocalPosition({0.5f, 0, -1});
  leaf->transform().setLocalEulerAngles({5, 0, 0});

  // The changes build on each other and each one affects leaf, directly or through an ancestor.
  // Their order matters: other is moved while mid hangs under it, and the last change puts leaf
  // back under mid for the checks after the loop.
  const std::function<void()> changes[] = {
      [&] { root->transform().setLocalPosition({10, 0, 0}); },
      [&] { root->transform().setLocalEulerAngles({0, 90, 30}); },
      [&] { mid->transform().setLocalScale({2, 1, 0.5f}); },
      [&] { root->transform().rotate({0, 15, 0}, true); },
      [&] { root->transform().translate({0, 1, 0}); },
      [&] { mid->setParent(other, false); },
      [&] { other->transform().setPosition({4, 4, 4}); },
      [&] { mid->setParent(root); },
      [&] { leaf->setParent(nullptr); },
      [&] { leaf->setParent(mid, false); },
  };
  for (auto& change : changes) {
    // Reading the version also refreshes the pose, so the change starts from a fresh cache and has
    // to mark it stale itself.
    const uint64_t before = leaf->transform().worldVersion();
    change();
    expectSamePose(*leaf);
    expectSamePose(*mid);
    EXPECT_GT(leaf->transform().worldVersion(), before);
  }

  // Reads alone derive nothing again.
  const uint64_t settled = leaf->transform().worldVersion();
  expectSamePose(*leaf);
  // By now mid is back under root, so other is no longer above leaf and moving it must leave
  // leaf's version alone.
  other->transform().setLocalPosition({0, 0, 0});
  EXPECT_EQ(leaf->transform().worldVersion(), settled);

  // A tree built apart and then attached takes its new parent's pose.
  auto loose = std::make_unique<GameObject>("Loose");
  GameObject* looseChild = loose->createChild("LooseChild");
  looseChild->transform().setLocalPosition({0, 0, 1});
  // This read caches a pose with Loose as the root. Attaching the tree must therefore mark the
  // grandchild stale as well, or the last check would see the old pose.
  expectSamePose(*looseChild);
  leaf->addChild(std::move(loose));
  expectSamePose(*looseChild);
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  Engine e;
  GameObject* g = e.createObject("G");
  g->transform().setPosition({1, 1, 1});
  g->transform().lookAt({1, 1, 11});
  expectNear(g->transform().forward(), {0, 0, 1});
  // The target is 10 units along negative x at the same height, so forward turns to (-1, 0, 0) and
  // up stays upright.
  g->transform().lookAt({-9, 1, 1});
  expectNear(g->transform().forward(), {-1, 0, 0});
  expectNear(g->transform().up(), {0, 1, 0});
}

}  // namespace
