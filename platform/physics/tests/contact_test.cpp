/*
 * Checks which contact hooks run, on which objects and in what order, when bodies meet triggers,
 * solid colliders and each other. A ContactLog on each watched object turns its hooks into
 * strings, and the tests compare those lists exactly, so a missing, repeated or extra event fails.
 * Trigger tests mostly carry a kinematic ball along x by writing its transform before each step;
 * the others let gravity or a moving pusher do the work. Layers, ignored pairs, ray filters and
 * scripted entries are covered with the same helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/tests/physics_scene.h"

namespace engine::test {
namespace {

class Contacts : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }

  // A kinematic ball on a rail, moved by hand along x.
  Rigidbody* slider(const Vec3& at) {
    Rigidbody* rb = ball(engine, "Ball", at);
    rb->isKinematic = true;
    ballLog = rb->gameObject()->addComponent<ContactLog>();
    return rb;
  }
  // The box gets no Rigidbody, so it is a static trigger; the layer 3 and tag CP set here are what
  // tests later expect to find in the Contact.
  ContactLog* volume(const std::string& name, const Vec3& at, const Vec3& size) {
    GameObject* go = box(engine, name, at, size, 3, true);
    go->tag = "CP";
    return go->addComponent<ContactLog>();
  }
  // Moves the ball in equal hops, one per frame, keeping its y and z. For -5 to 5 in 2 s that is
  // 120 hops of 1/12 m, small enough not to skip a thin gate; the last hop lands on toX.
  void slide(Rigidbody* rb, float fromX, float toX, float seconds) {
    int n = static_cast<int>(seconds * 60);
    for (int i = 1; i <= n; ++i) {
      Vec3 p = rb->transform().position();
      p.x = fromX + (toX - fromX) * static_cast<float>(i) / static_cast<float>(n);
      rb->transform().setPosition(p);
      engine.step(kFrame);
    }
  }

  Engine engine;
  // Set by slider(), so a test must call that before reading it.
  ContactLog* ballLog = nullptr;
};

// The gate spans x from -0.5 to 0.5 and the ball's radius is 0.5, so they overlap while the centre
// is within 1 of the origin. Nothing may be repeated during the frames spent inside.
TEST_F(Contacts, PassingThroughATriggerGivesOneEnterAndOneExitOnBothSides) {
  ContactLog* gate = volume("Gate", {0, 0, 0}, {1, 4, 4});
  Rigidbody* rb = slider({-5, 0, 0});
  slide(rb, -5, 5, 2);
  EXPECT_EQ(gate->heard, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(ballLog->heard, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
  // The last event heard was the exit, so these checks show that an exit carries the full contact
  // details as well.
  EXPECT_EQ(ballLog->last.tag, "CP");
  EXPECT_EQ(ballLog->last.layer, 3);
  EXPECT_EQ(ballLog->last.other, gate->gameObject());
  EXPECT_EQ(ballLog->last.collider, gate->gameObject()->getComponent<Collider>());
  EXPECT_EQ(engine.service<Physics>().contactCount(), 0);
}

// The zone fills y 0 to 2 above the ground, so the falling ball enters it first, then lands and
// comes to rest still inside. That is why no exit is expected.
TEST_F(Contacts, AFallingBodyEntersAStaticTriggerAndHitsTheGroundOnce) {
  GameObject* ground = box(engine, "Ground", {0, -0.5f, 0}, {20, 1, 20}, kTrackLayer);
  auto* groundLog = ground->addComponent<ContactLog>();
  ContactLog* zone = volume("Zone", {0, 1, 0}, {4, 2, 4});
  Rigidbody* rb = ball(engine, "Ball", {0, 5, 0});
  auto* log = rb->gameObject()->addComponent<ContactLog>();
  run(engine, 3);
  EXPECT_EQ(log->heard, (std::vector<std::string>{"enter:Zone", "hit:Ground"}));
  EXPECT_EQ(groundLog->heard, (std::vector<std::string>{"hit:Ball"}));
  EXPECT_EQ(zone->heard, (std::vector<std::string>{"enter:Ball"}));
  // A drop of 4.5 m gives about sqrt(2 * 9.81 * 4.5) = 9.4 m/s, well over the limit. A speed read
  // after the impact was resolved would be close to zero.
  EXPECT_GT(groundLog->last.relativeSpeed, 5.0f);
  EXPECT_NEAR(groundLog->last.normal.y, -1, 1e-3f);  // points at the ground, the side that hears it
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);

  // At rest in the zone it falls asleep, and stays inside.
  run(engine, 4);
  EXPECT_TRUE(rb->isSleeping());
  EXPECT_EQ(zone->heard.size(), 1u);
  EXPECT_EQ(log->heard.size(), 2u);
}

// Leaving a trigger by being switched off or destroyed runs no exit hook, on either side. The
// contact is forgotten, so a later overlap counts as a new entry.
TEST_F(Contacts, SwitchingASideOffEndsTheContactQuietly) {
  ContactLog* gate = volume("Gate", {0, 0, 0}, {2, 4, 4});
  Rigidbody* rb = slider({-5, 0, 0});
  slide(rb, -5, 0, 0.5);
  ASSERT_EQ(gate->heard, (std::vector<std::string>{"enter:Ball"}));

  // The ball goes off inside the gate, is carried out, and comes back outside.
  rb->gameObject()->setActive(false);
  run(engine, 0.2);
  rb->transform().setPosition({5, 0, 0});
  rb->gameObject()->setActive(true);
  run(engine, 0.2);
  // Neither the switch-off nor the return outside the gate adds an event.
  EXPECT_EQ(gate->heard, (std::vector<std::string>{"enter:Ball"}));
  EXPECT_EQ(engine.service<Physics>().contactCount(), 0);

  // Back in, then the gate itself goes off and on again around it: a new entry.
  slide(rb, 5, 0, 0.5);
  gate->gameObject()->setActive(false);
  run(engine, 0.2);
  // The second entry comes from sliding back in; switching the gate off added nothing.
  EXPECT_EQ(gate->heard, (std::vector<std::string>{"enter:Ball", "enter:Ball"}));
  gate->gameObject()->setActive(true);
  run(engine, 0.2);
  // The ball has not moved, yet it is entered a third time because the earlier contact ended when
  // the gate went off.
  EXPECT_EQ(gate->heard, (std::vector<std::string>{"enter:Ball", "enter:Ball", "enter:Ball"}));
  EXPECT_EQ(ballLog->heard, (std::vector<std::string>{"enter:Gate", "enter:Gate", "enter:Gate"}));

  // Destroyed while inside: nothing more, ever.
  engine.destroy(gate->gameObject());
  slide(rb, 0, 5, 0.5);
  EXPECT_EQ(ballLog->heard.size(), 3u);
}

// Turns off whatever it enters, as the rider tracker does with a checkpoint.
class TakeCheckpoint : public Component {
 public:
  void onTriggerEnter(const Contact& c) override {
    ++taken;
    // Both the collider and its object go off while the entry is still being delivered, so the
    // world has to cope with a contact that changes in the middle of its own hooks.
    c.collider->setEnabled(false);
    c.other->setActive(false);
  }
  int taken = 0;
};

// The ball's hooks run first here, and by the gate's turn the gate is off, so it hears nothing.
// The ball's log also gets no exit, although the ball slides on to the far side.
TEST_F(Contacts, AHookThatSwitchesTheOtherSideOffKeepsItFromHearingTheEntry) {
  Rigidbody* rb = slider({-5, 0, 0});
  auto* taker = rb->gameObject()->addComponent<TakeCheckpoint>();
  ContactLog* gate = volume("Gate", {0, 0, 0}, {1, 4, 4});
  slide(rb, -5, 5, 1);
  EXPECT_EQ(taker->taken, 1);
  EXPECT_EQ(ballLog->heard, (std::vector<std::string>{"enter:Gate"}));
  EXPECT_TRUE(gate->heard.empty());
  EXPECT_FALSE(gate->gameObject()->activeSelf());
}

TEST_F(Contacts, TheCollisionMatrixAndIgnoredPairsKeepBodiesApart) {
  Physics& physics = engine.service<Physics>();
  box(engine, "Ground", {0, -0.5f, 0}, {20, 1, 20}, kTrackLayer);
  Rigidbody* ghost = ball(engine, "Ghost", {-3, 2, 0});
  ghost->gameObject()->layer = 9;
  Rigidbody* lower = ball(engine, "Lower", {3, 0.5f, 0});
  Rigidbody* upper = ball(engine, "Upper", {3, 3, 0});
  // Set as (9, track) and read back below as (track, 9): the matrix is symmetric.
  physics.setLayerCollision(9, kTrackLayer, false);
  physics.ignoreCollision(*lower, *upper);
  run(engine, 2);
  // With nothing to hold it, the ghost falls almost 20 m in 2 s.
  EXPECT_LT(ghost->transform().position().y, -5);
  EXPECT_NEAR(lower->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(upper->transform().position().y, 0.5f, 0.02f);  // fell through its neighbour
  EXPECT_FALSE(physics.layerCollision(kTrackLayer, 9));
  EXPECT_TRUE(physics.layerCollision(kTrackLayer, 0));
}

TEST_F(Contacts, GroundMovedToALayerThatDoesNotCollideStopsHoldingABody) {
  // A layer is all that changes: nothing moves or is resized.
  GameObject* ground = box(engine, "Ground", {0, -0.5f, 0}, {20, 1, 20}, kTrackLayer);
  Rigidbody* rb = ball(engine, "Ball", {0, 0.5f, 0});
  // Has no effect while the ground is on the track layer, so the first half second shows the ball
  // being held.
  engine.service<Physics>().setLayerCollision(9, 0, false);
  run(engine, 0.5);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  // A plain field write with no call to the physics world; the new layer must still be noticed
  // before the next steps.
  ground->layer = 9;
  run(engine, 1);
  EXPECT_LT(rb->transform().position().y, -1);
}

// The sensor box is 2 wide and the wall 1, so they overlap while the ball is within 1.5 of the
// origin. The event goes to the sensor's object and to the body's object.
TEST_F(Contacts, ATriggerOnABodysChildIsItsSensorAndBothObjectsHearIt) {
  GameObject* wall = box(engine, "Wall", {0, 0, 0}, {1, 4, 4});
  auto* wallLog = wall->addComponent<ContactLog>();
  Rigidbody* rb = slider({-5, 0, 0});
  GameObject* sensor = rb->gameObject()->createChild("Sensor");
  sensor->transform().setLocalPosition({0, 0, 0});
  auto* area = sensor->addComponent<BoxCollider>();
  area->isTrigger = true;
  area->size = {2, 2, 2};
  auto* sensorLog = sensor->addComponent<ContactLog>();
  slide(rb, -5, 5, 2);
  // A kinematic ball and a static wall never collide; the sensor still notices it.
  EXPECT_EQ(sensorLog->heard, (std::vector<std::string>{"enter:Wall", "exit:Wall"}));
  EXPECT_EQ(ballLog->heard, (std::vector<std::string>{"enter:Wall", "exit:Wall"}));
  // The wall is told about the object that carries the collider, which is the child and not the
  // body's own object.
  EXPECT_EQ(wallLog->heard, (std::vector<std::string>{"enter:Sensor", "exit:Sensor"}));
  // Its own body is never inside it.
  EXPECT_EQ(engine.service<Physics>().contactCount(), 0);
}

// The ball hangs between the ray's start and the ground. Passing it as the last argument makes the
// same ray go on to the ground, which has no body, hence the null rigidbody.
TEST_F(Contacts, RaysCanLookPastAGivenBody) {
  box(engine, "Ground", {0, -0.5f, 0}, {20, 1, 20}, kTrackLayer);
  Rigidbody* rb = ball(engine, "Ball", {0, 2, 0});
  rb->isKinematic = true;
  Physics& physics = engine.service<Physics>();
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, hit));
  EXPECT_EQ(hit.rigidbody, rb);
  ASSERT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, hit, rb));
  EXPECT_EQ(hit.gameObject->name, "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(Contacts, AKinematicBodyPushesDynamicOnesAside) {
  box(engine, "Ground", {0, -0.5f, 0}, {40, 1, 40}, kTrackLayer);
  GameObject* pusher = box(engine, "Pusher", {-3, 1, 0}, {1, 2, 4});
  auto* drive = pusher->addComponent<Rigidbody>();
  drive->isKinematic = true;
  Rigidbody* crate = ball(engine, "Crate", {0, 0.5f, 0});
  auto* log = crate->gameObject()->addComponent<ContactLog>();
  for (int i = 0; i < 120; ++i) {
    // The pusher travels at 2 m/s and ends near x = 0.97, which puts its front face at about 1.47.
    // A crate of radius 0.5 that was pushed must be further on than that.
    pusher->transform().setPosition({-3 + 4 * static_cast<float>(i) / 120, 1, 0});
    engine.step(kFrame);
  }
  EXPECT_GT(crate->transform().position().x, 1.4f);
  // The crate also touches the ground, so the log is searched instead of compared as a whole.
  EXPECT_NE(std::find(log->heard.begin(), log->heard.end(), "hit:Pusher"), log->heard.end());
}

// Changing isKinematic rebuilds the body, but the contact it had must survive. The shaft reaches
// from y = -20 to 20 and the ball falls about 4.9 from y = 10, so it never leaves.
TEST_F(Contacts, RemakingABodyInsideATriggerIsNoNewEntry) {
  ContactLog* shaft = volume("Shaft", {0, 0, 0}, {4, 40, 4});
  Rigidbody* rb = slider({0, 10, 0});
  run(engine, 0.2);
  ASSERT_EQ(shaft->heard, (std::vector<std::string>{"enter:Ball"}));
  rb->isKinematic = false;  // rebuilt as a dynamic body, and falls down the shaft
  rb->mass = 3;
  run(engine, 1);
  EXPECT_EQ(shaft->heard, (std::vector<std::string>{"enter:Ball"}));
  EXPECT_LT(rb->transform().position().y, 6);
}

TEST_F(Contacts, AScriptedEntryRunsBothSidesHooks) {
  ContactLog* gate = volume("Gate", {0, 0, 0}, {1, 4, 4});
  Rigidbody* rb = slider({-50, 0, 0});
  Physics& physics = engine.service<Physics>();
  // The ball waits at x = -50 and no step is run, so these hooks can come only from the call
  // itself.
  EXPECT_TRUE(physics.sendTriggerEnter(*gate->gameObject(), *rb->gameObject()));
  // The object with the trigger goes first. Swapped, the call returns false and runs no hooks, as
  // the single entries below show.
  EXPECT_FALSE(physics.sendTriggerEnter(*rb->gameObject(), *gate->gameObject()));
  EXPECT_EQ(gate->heard, (std::vector<std::string>{"enter:Ball"}));
  EXPECT_EQ(ballLog->heard, (std::vector<std::string>{"enter:Gate"}));
  EXPECT_EQ(ballLog->last.tag, "CP");
}

}  // namespace
}  // namespace engine::test
