// Timed activators: each waits on game time, then shows, hides or destroys.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "rider_track/auto_active.h"
#include "rider_track/auto_active_objects.h"
#include "rider_track/auto_de_active_objects.h"
#include "rider_track/auto_destroy.h"
#include "rider_track/auto_time_scale.h"
#include "rider_track/destroy.h"
#include "rider_track/invoke.h"
#include "rider_track/set_active_status.h"
#include "rider_track/set_active_status_multi_obj.h"

namespace {

using engine::GameObject;
constexpr double kFrame = 1.0 / 60;

// Gives each test its own engine. The holder carries the component under test, and the targets
// record what it did.
class Activators : public ::testing::Test {
 protected:
  // Must be declared before holder, whose initializer already creates an object in it.
  engine::Engine e;
  // Configured while inactive, as a scene load sets fields before any hook runs.
  GameObject* holder = Inactive("Holder");
  // Grows with each call of Targets, so Shown reports flags in creation order across all calls.
  std::vector<GameObject*> targets;

  // Deactivated before any component is added, so the hooks wait until a test activates the
  // object.
  GameObject* Inactive(const std::string& name) {
    GameObject* go = e.createObject(name);
    go->setActive(false);
    return go;
  }

  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 1.9 s is 114 steps even if the division comes out
    // slightly under.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.step(kFrame);
  }
  std::vector<engine::Handle<GameObject>> Targets(int n, bool active) {
    std::vector<engine::Handle<GameObject>> out;
    for (int i = 0; i < n; ++i) {
      targets.push_back(e.createObject("Target" + std::to_string(i)));
      targets.back()->setActive(active);
      out.emplace_back(targets.back());
    }
    return out;
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (GameObject* t : targets) out.push_back(t->activeSelf());
    return out;
  }
};

TEST_F(Activators, AutoActiveHidesEveryTargetAfterItsDelayUnlessItsObjectGoesFirst) {
  auto* a = holder->addComponent<AutoActive>();
  a->activeStatus = Status::DeActive;
  a->Delay = 2;
  a->TargetObj = Targets(3, true);
  holder->setActive(true);
  // 114 frames stay short of the 120 that make 2 s; the next 9 go past them.
  Run(1.9);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  Run(0.15);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));

  // Deactivated after 1 s the wait is dropped; the next activation waits afresh.
  for (GameObject* t : targets) t->setActive(true);
  holder->setActive(false);
  holder->setActive(true);
  Run(1);
  holder->setActive(false);
  // Long enough for the remaining second to run out if the old wait had survived the deactivation.
  Run(3);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  holder->setActive(true);
  // Still hidden by nothing at 1.9 s, which shows that the second already waited was not credited.
  Run(1.9);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  Run(0.15);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(Activators, WaitsStandStillAtTimeScaleZeroAndStretchWithIt) {
  auto* a = holder->addComponent<SetActiveStatusMultiObj>();
  a->activeStatus = ObjActiveStatus::Active;
  a->Delay = 1;
  a->Obj = Targets(2, false);
  holder->setActive(true);
  // Set before the first step, so no game time passes at all during the next 5 s.
  e.time().timeScale = 0;
  Run(5);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  e.time().timeScale = 0.5;
  // At half speed 1.9 s of steps is 0.95 s of game time, just short of the delay; 0.15 s more
  // brings it to 1.025.
  Run(1.9);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  Run(0.15);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
}

TEST_F(Activators, AStatusOutsideTheEnumerationDoesNothing) {
  auto* a = holder->addComponent<AutoActive>();
  a->activeStatus = static_cast<Status>(7);
  // The target starts shown, so a stray value treated as a hide would be noticed.
  a->TargetObj = Targets(1, true);
  holder->setActive(true);
  Run(0.5);
  EXPECT_EQ(Shown(), (std::vector<bool>{true}));
}

TEST_F(Activators, SetActiveStatusHidesItsOwnObjectAfterEveryActivationButActiveLeavesIt) {
  GameObject* keeps = Inactive("Keeps");
  // The status keeps its default, Active, so only the delay needs setting.
  keeps->addComponent<SetActiveStatus>()->Delay = 1;
  auto* hides = holder->addComponent<SetActiveStatus>();
  hides->activeStatus = ActiveStatus::DeActive;
  hides->Delay = 1;
  keeps->setActive(true);
  holder->setActive(true);
  Run(1.1);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_TRUE(keeps->activeSelf());
  // The component hid its own object, so it has to be activated from outside to start the second
  // wait.
  holder->setActive(true);
  Run(0.9);
  EXPECT_TRUE(holder->activeSelf());
  Run(0.2);
  EXPECT_FALSE(holder->activeSelf());
}

TEST_F(Activators, AutoActiveObjectsActsOnceAndAutoDeActiveObjectsAfterEveryEnable) {
  GameObject* other = Inactive("Other");
  auto* once = holder->addComponent<AutoActiveObjects>();
  once->Delay = 1;
  // The first call makes targets[0] and the second targets[1], so the flags below read as the once
  // component, then the repeating one.
  once->ObjectsToActive = Targets(1, false);
  auto* every = other->addComponent<AutoDeActiveObjects>();
  every->Delay = 1;
  every->ObjectsToActive = Targets(1, true);
  holder->setActive(true);
  other->setActive(true);
  Run(1.1);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));

  // Both targets are put back to the state opposite to what their component sets. Ending with both
  // hidden then means that the first did not act again and the second did.
  targets[0]->setActive(false);
  targets[1]->setActive(true);
  holder->setActive(false);
  holder->setActive(true);
  other->setActive(false);
  other->setActive(true);
  Run(1.1);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

TEST_F(Activators, AutoActiveObjectsDeactivatedBeforeItsWaitNeverActs) {
  auto* once = holder->addComponent<AutoActiveObjects>();
  once->Delay = 1;
  once->ObjectsToActive = Targets(1, false);
  holder->setActive(true);
  Run(0.5);
  // Drops the wait halfway. The activation that follows must not begin a new one, and 2 s is twice
  // the delay, enough to reveal it if it did.
  holder->setActive(false);
  holder->setActive(true);
  Run(2);
  EXPECT_EQ(Shown(), (std::vector<bool>{false}));
}

TEST_F(Activators, AutoDestroyAndDestroyRemoveTheirObjectAfterThreeAndTwoSeconds) {
  GameObject* three = e.createObject("Three");
  // This object is already active, unlike the holder, yet both begin counting before the first
  // step.
  three->addComponent<AutoDestroy>();
  holder->addComponent<Destroy>();
  holder->setActive(true);
  // Handles turn empty when their object is destroyed, so they can be tested afterwards where a
  // raw pointer would dangle.
  engine::Handle<GameObject> h3(three), h2(holder);
  Run(1.9);
  EXPECT_TRUE(h2 && h3);
  // Now at 2.1 s, between the two lifetimes; the last run ends at 3.1 s, past both.
  Run(0.2);
  EXPECT_FALSE(h2);
  EXPECT_TRUE(h3);
  Run(1);
  EXPECT_FALSE(h3);
}

TEST_F(Activators, InvokePlaysAtFiveSecondsThenEveryFifteen) {
  auto* source = holder->addComponent<engine::AudioSource>();
  // A silent clip is enough, as the test looks only at whether the source is playing.
  source->clip = std::make_shared<engine::AudioClip>(std::vector<float>(1000, 0.0f), 1000);
  holder->addComponent<Invoke>();
  holder->setActive(true);
  std::vector<int> playedAt;
  // 36 s of frames take in the plays at 5, 20 and 35 s and end well before one at 50 s.
  for (int frame = 0; frame < 60 * 36; ++frame) {
    const bool before = source->isPlaying();
    e.step(kFrame);
    // A change from stopped to playing across one step marks a play; adding 0.5 rounds its time to
    // the nearest second.
    if (!before && source->isPlaying()) playedAt.push_back(static_cast<int>(e.time().time + 0.5));
    // Stopped after every step, so that each play shows up as a new change and none is hidden by
    // the one before.
    source->stop();
  }
  EXPECT_EQ(playedAt, (std::vector<int>{5, 20, 35}));
}

TEST_F(Activators, AutoTimeScaleSetsTheScaleOnceAtStart) {
  holder->addComponent<AutoTimeScale>()->TimeScale = 0.5f;
  holder->setActive(true);
  e.step(kFrame);
  EXPECT_FLOAT_EQ(e.time().timeScale, 0.5);
  // Moved away from the component's value, so a second write after the reactivation would show as
  // 0.5.
  e.time().timeScale = 1;
  holder->setActive(false);
  holder->setActive(true);
  Run(0.5);
  EXPECT_FLOAT_EQ(e.time().timeScale, 1);
}

}  // namespace
