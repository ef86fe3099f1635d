// Drones, haunted dolls and the scare player, through the engine loop.
#include <gtest/gtest.h>

#include <set>

#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/gfx/particle_system.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_walkable.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "rider_track/drone_ai.h"
#include "rider_track/scary_doll_ai.h"
#include "rider_track/scary_fx.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Runs drones, a walking doll and a scare player through the engine loop and checks their goals,
// timers, sounds and vibrations. The plain fixture seeds the random generator and quiets the log;
// two others build on it, adding a walkable yard with a doll, and a player with a set of effects.
// Both end their setup with one step, so components have started before a test looks at them.
// Trigger entries come either from moving the rider into a volume or from sending the event
// straight through the physics service, which skips the overlap.
constexpr double kFrame = 1.0 / 60;

void Step(engine::Engine& e, double seconds) {
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) e.step(kFrame);
}

// The size is the full extent around the centre, and the box is solid unless a trigger is asked
// for.
GameObject* Box(engine::Engine& e, const std::string& name, const Vec3& at, const Vec3& size, bool trigger = false) {
  GameObject* go = e.createObject(name);
  go->transform().setPosition(at);
  auto* c = go->addComponent<engine::BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return go;
}

// A source with a second of silence to play.
engine::AudioSource* Sound(GameObject* go) {
  auto* source = go->addComponent<engine::AudioSource>();
  source->clip = std::make_shared<engine::AudioClip>(std::vector<float>(8000, 0.0f), 8000);
  return source;
}

DroneAI* Drone(engine::Engine& e, const Vec3& at) {
  GameObject* go = e.createObject("Drone");
  go->transform().setPosition(at);
  // The controller is added first so that it is already on the object when the drone's own
  // component arrives.
  go->addComponent<engine::CharacterController>()->radius = 0.4f;
  return go->addComponent<DroneAI>();
}

class Hazards : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    engine::Random::global().setSeed(7);
  }
  engine::Engine e;
};

TEST_F(Hazards, DroneGoalsStayInTheirBoxAndItBothFliesAndHovers) {
  DroneAI* d = Drone(e, {0, 50, 0});
  // Equal limits take the chance out of the delay. At 0.05 s a decision falls due about every
  // three frames, which gives the 200 frames below dozens of goals to check.
  d->AiDelayMin = d->AiDelayMax = 0.05f;
  std::set<int> states;
  for (int i = 0; i < 200; ++i) {
    e.step(kFrame);
    const Vec3 g = d->targetPosition;
    ASSERT_TRUE(g.x >= 202 && g.x <= 204 && g.z >= 202 && g.z <= 204) << g.x << " " << g.z;
    ASSERT_TRUE(g.y >= 31 && g.y <= 103) << g.y;
    // The timer counts down and may slip a little below zero before the next decision refills it.
    ASSERT_GE(d->timethink, -0.05f);
    states.insert(d->state);
  }
  EXPECT_EQ(states, (std::set<int>{0, 1}));
}

TEST_F(Hazards, AHoveringDroneStaysAndAFlyingOneHeadsForItsGoalAtItsSpeed) {
  DroneAI* d = Drone(e, {0, 20, 0});
  // Lets the first decision happen now; otherwise it would overwrite the goal, timer and state set
  // next.
  e.step(kFrame);
  d->targetPosition = {0, 20, 100};
  // Three seconds outlast the two that are run, so no new decision replaces the goal. The timer
  // ends near 1.
  d->timethink = 3;
  d->state = 1;
  const Vec3 hover = d->transform().position();
  Step(e, 1);
  // Exact, because a hovering drone should not move at all.
  EXPECT_EQ(d->transform().position(), hover);
  EXPECT_EQ(d->state, 1);
  d->state = 0;
  Step(e, 1);
  // Slip 10 turns it onto the goal within a few frames; then 3 m a second.
  const Vec3 p = d->transform().position() - hover;
  EXPECT_NEAR(p.z, 3, 0.35f);
  EXPECT_NEAR(p.x, 0, 0.05f);
  EXPECT_NEAR(d->timethink, 1, 0.02f);
}

TEST_F(Hazards, ADroneThatHitsSomethingPicksANewGoalAtOnce) {
  // One thick and centred on z = 3, so its near face is at 2.5. At speed 6 the drone would
  // otherwise be near z = 6 after a second.
  Box(e, "Wall", {0, 20, 3}, {10, 10, 1});
  DroneAI* d = Drone(e, {0, 20, 0});
  d->AiDelayMin = d->AiDelayMax = 100;
  e.step(kFrame);  // the first decision
  d->targetPosition = {0, 20, 50};
  d->state = 0;
  d->timethink = 100;
  d->Speed = 6;
  Step(e, 1);
  EXPECT_NE(d->targetPosition, (Vec3{0, 20, 50}));
  // Without a new decision the timer would have run from 100 down to about 99. The drone meets the
  // wall after roughly 0.35 s, and the refill to 100 leaves it clearly higher.
  EXPECT_GT(d->timethink, 99);
  EXPECT_LT(d->transform().position().z, 2.6f);  // stopped by the wall, not through it
}

// A yard of walkable ground with a doll in the middle, a trigger around it, and
// the main camera over the far corner.
class Doll : public Hazards {
 protected:
  void SetUp() override {
    // This override replaces the base setup, so the seed and the quiet log are lost unless it is
    // called here.
    Hazards::SetUp();
    // One thick and centred at -0.5, which puts the walking surface at height 0. It is made before
    // the surface component that needs walkable ground.
    Box(e, "Yard", {0, -0.5f, 0}, {20, 1, 20})->addComponent<engine::NavMeshWalkable>();
    e.createObject("Surface")->addComponent<engine::NavMeshSurface>();
    camera = e.createObject("Camera");
    camera->tag = "MainCamera";
    camera->transform().setPosition({6, 2.5f, 6});
    GameObject* go = e.createObject("ScaryDoll");
    go->transform().setPosition({-6, 0, -6});
    auto* volume = go->addComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    // Reaches 2 to each side of the doll, so the rider, 12 away at first, starts outside.
    volume->size = {4, 3, 4};
    doll = go->addComponent<ScaryDollAI>();
    doll->Agent = go->addComponent<engine::NavMeshAgent>();
    doll->Agent->speed = 2;
    doll->Agent->stoppingDistance = 0.3f;
    doll->ScaryScrem = Sound(go);
    // The visible part is a child, so it can be hidden while the doll's own object stays active.
    model = go->createChild("Model");
    auto* animator = model->addComponent<engine::Animator>();
    // The names are matched as text and must keep this exact spelling, or the walk and idle states
    // are not found.
    for (const char* s : {"Scary Idle", "Scaary Walk"}) animator->States.push_back({s, "", "", {}, 0, ""});
    doll->AnimObj = animator;
    rider = e.createObject("Bike");
    rider->tag = "Player";
    rider->transform().setPosition({-6, 1, 6});
    rider->addComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 1};
    // Kinematic, so the rider stays where a test puts it and does not fall.
    rider->addComponent<engine::Rigidbody>()->isKinematic = true;
    e.step(kFrame);
  }
  ScaryDollAI* doll = nullptr;
  GameObject* model = nullptr;
  GameObject* camera = nullptr;
  GameObject* rider = nullptr;
};

TEST_F(Doll, StandsIdleThenScreamsWalksToWhereTheCameraWasAndVanishes) {
  auto& app = e.service<engine::Application>();
  EXPECT_EQ(doll->AnimObj->currentState(), "Scary Idle");
  Step(e, 1);
  EXPECT_FALSE(doll->HasTarget);
  rider->transform().setPosition({-6, 1, -6});  // rides into the volume
  Step(e, 0.1);
  EXPECT_TRUE(doll->HasTarget);
  EXPECT_EQ(doll->AnimObj->currentState(), "Scaary Walk");
  EXPECT_EQ(doll->ScaryScrem->playId(), 1u);
  EXPECT_EQ(app.vibrationCount(), 1);
  // The goal is the camera's full position, height included, although the doll walks on the
  // ground. The arrival check further down therefore compares x and z alone.
  EXPECT_EQ(doll->Agent->destination, (Vec3{6, 2.5f, 6}));
  camera->transform().setPosition({-8, 2.5f, 8});  // the camera moves on; the doll does not follow
  rider->transform().setPosition({-6, 1, 9});
  // From corner to corner is about 17, or 8.5 s at speed 2, so 15 s leaves ample time. The agent
  // may stop 0.3 short, hence the bound of 0.5.
  Step(e, 15);
  EXPECT_FALSE(model->activeSelf());
  const Vec3 p = doll->transform().position();
  EXPECT_LT(std::hypot(p.x - 6, p.z - 6), 0.5f);
  EXPECT_EQ(app.vibrationCount(), 1);
}

TEST_F(Doll, EveryEntryScreamsAgainAndRenewsTheGoal) {
  auto& app = e.service<engine::Application>();
  auto& physics = e.service<engine::Physics>();
  physics.sendTriggerEnter(*doll->gameObject(), *rider);
  camera->transform().setPosition({6, 2.5f, -6});
  // A second entry with no exit between them; it has to read the camera's position again and not
  // reuse the first goal.
  physics.sendTriggerEnter(*doll->gameObject(), *rider);
  EXPECT_EQ(app.vibrationCount(), 2);
  EXPECT_EQ(doll->Agent->destination, (Vec3{6, 2.5f, -6}));
}

class Scares : public Hazards {
 protected:
  void SetUp() override {
    Hazards::SetUp();
    player = e.createObject("Bike");
    player->tag = "Player";
    player->addComponent<engine::BoxCollider>();
    fx = player->addComponent<ScaryFX>();
    GameObject* container = e.createObject("Scares");
    fx->FxContainer = container;
    // Each record pairs a particle system with the sound on the same child, and there are as many
    // records as children.
    for (int i = 0; i < 3; ++i) {
      GameObject* effect = container->createChild("Scare" + std::to_string(i));
      FxClass entry;
      entry.FX = effect->addComponent<engine::ParticleSystem>();
      entry.audioSource = Sound(effect);
      fx->fx_class.push_back(entry);
    }
    ghost = Box(e, "Ghost", {0, 0, 20}, {4, 4, 4}, true);
    // Volumes are told apart by tag, so this spelling has to match the one the player's component
    // looks for.
    ghost->tag = "Ghoost";
    sound = Box(e, "Whisper", {0, 0, 40}, {4, 4, 4}, true);
    sound->tag = "ScarySFX";
    Sound(sound);
    e.step(kFrame);
  }
  void Enter(GameObject* volume) { e.service<engine::Physics>().sendTriggerEnter(*volume, *player); }
  int Playing() const {
    int n = 0;
    // Adds up the plays started, not the sounds still running, so two scares count as 2 whichever
    // records they used.
    for (const FxClass& c : fx->fx_class) n += static_cast<int>(c.audioSource->playId());
    return n;
  }
  GameObject *player = nullptr, *ghost = nullptr, *sound = nullptr;
  ScaryFX* fx = nullptr;
};

TEST_F(Scares, AGhostScaresAtMostOnceInFiveSecondsAndScarySoundsAlwaysPlay) {
  auto& app = e.service<engine::Application>();
  Enter(ghost);
  EXPECT_TRUE(fx->Isplaying);
  EXPECT_EQ(Playing(), 1);
  // The effect has to come from the record that was picked, the same one whose sound started.
  EXPECT_TRUE(fx->fx_class[static_cast<size_t>(fx->RandomNum)].FX->isPlaying());
  EXPECT_EQ(app.vibrationCount(), 1);
  Step(e, 1);
  Enter(sound);  // during the scare
  EXPECT_EQ(sound->getComponent<engine::AudioSource>()->playId(), 1u);
  Step(e, 2);
  Enter(ghost);  // 3 s after the first: ignored
  EXPECT_EQ(app.vibrationCount(), 1);
  Step(e, 3);
  EXPECT_FALSE(fx->Isplaying);
  Enter(ghost);  // 6 s after the first: another scare
  EXPECT_EQ(app.vibrationCount(), 2);
  EXPECT_EQ(Playing(), 2);
  EXPECT_TRUE(fx->Isplaying);
}

TEST_F(Scares, AContainerWithMoreScaresThanRecordsNeverReadsPastThem) {
  // Leaves three children but a single record, so a pick made by child count could land on index 1
  // or 2.
  fx->fx_class.resize(1);
  // Eight picks among three would all hit index 0 only once in 6561 tries. Each wait of 5.1 s
  // outlasts the five-second pause, so all eight entries count.
  for (int i = 0; i < 8; ++i) {
    Enter(ghost);
    Step(e, 5.1);
  }
  EXPECT_EQ(e.service<engine::Application>().vibrationCount(), 8);
}

}  // namespace
