// Objective tasks behind the fade, and the triggers that advance, complete or fail.
#include "level_play/tests/gameplay_fixture.h"
#include "rider_track/auto_level_complete.h"
#include "rider_track/auto_task_update.h"
#include "rider_track/check_triggers.h"
#include "rider_track/game_controller.h"
#include "rider_track/task_controller.h"

namespace gameplay_test {
namespace {

// A task controller with `count` tasks (the first shown) in the played level.
TaskController* AddTasks(Gameplay& g, int count, int startNumber = 0) {
  // The tasks object is built detached and joins the level only once its children, controller and
  // Fader are in place, so the controller's first frame finds them all.
  GameObject* level = g.gm().CurrentLevel().Levels.get();
  auto tasks = std::make_unique<GameObject>("Tasks");
  for (int t = 0; t < count; ++t) tasks->createChild("Task_" + std::to_string(t + 1))->setActive(t == 0);
  auto* controller = tasks->addComponent<TaskController>();
  controller->CurrentTaskNumber = startNumber;
  GameObject* fader = g.gm().hud->createChild("Fader");
  controller->Fader = fader->addComponent<engine::Image>();
  controller->Fader->color.a = 0;
  level->addChild(std::move(tasks));
  // This frame lets the controller start: with startNumber 0 and three tasks, the first test then
  // reads CurrentTaskNumber 1 and three entries in Tasks.
  g.Frames(1);
  return controller;
}

std::vector<bool> Shown(TaskController& c) {
  std::vector<bool> out;
  for (auto& t : c.Tasks) out.push_back(t->activeSelf());
  return out;
}

// Tasks reset their singleton per test: every test builds a fresh scene.
class Tasks : public ::testing::Test {
 protected:
  void SetUp() override { TaskController::instance.reset(); }
  void Play(Gameplay& g, int levelNumber = 1) {
    Gameplay::SetPref("FirstPlay", 1);
    Gameplay::SetPref("Level_Number", levelNumber);
    g.Load();
    g.StartRace();
  }
};

TEST_F(Tasks, EveryUpdateAdvancesOneTaskBehindTheFade) {
  Gameplay g;
  Play(g);
  TaskController& c = *AddTasks(g, 3);
  EXPECT_EQ(TaskController::instance.get(), &c);
  EXPECT_EQ(c.CurrentTaskNumber, 1);
  ASSERT_EQ(c.Tasks.size(), 3u);
  // Passing 5 moves the number only from 1 to 2, a single step, just as passing 1 does further
  // down.
  c.TaskUpdate(5);
  EXPECT_EQ(c.CurrentTaskNumber, 2);
  EXPECT_EQ(engine::Log::count("task updated called"), 1);
  // The checks sample one fade at 0.5, 1.0, 1.2 and 2.2 seconds: partly dark, fully dark with the
  // old task still up, tasks swapped, clear again. The swap must stay hidden behind the dark
  // screen.
  g.Run(0.5);
  EXPECT_GT(c.Fader->color.a, 0);
  EXPECT_EQ(Shown(c), (std::vector<bool>{true, false, false}));
  g.Run(0.5);
  EXPECT_NEAR(c.Fader->color.a, 1, 0.05);
  EXPECT_EQ(Shown(c), (std::vector<bool>{true, false, false}));
  g.Run(0.2);
  EXPECT_EQ(engine::Log::count("task updated"), 2);
  EXPECT_EQ(Shown(c), (std::vector<bool>{false, true, false}));
  g.Run(1);
  EXPECT_NEAR(c.Fader->color.a, 0, 0.05);
  c.TaskUpdate(1);
  g.Run(1.2);
  EXPECT_EQ(Shown(c), (std::vector<bool>{false, false, true}));
}

TEST_F(Tasks, TwoQuickUpdatesBothShowTheLatestTask) {
  Gameplay g;
  Play(g);
  TaskController& c = *AddTasks(g, 3);
  c.TaskUpdate(1);
  g.Run(0.3);
  c.TaskUpdate(1);
  EXPECT_EQ(c.CurrentTaskNumber, 3);
  // This reaches 1.3 s after the first update, so its swap has happened and already shows task 3:
  // the swap uses the number current at that moment, not the one from its own call. The second
  // update's swap falls in the next second and must leave the same task up.
  g.Run(1.0);
  EXPECT_EQ(Shown(c), (std::vector<bool>{false, false, true}));
  g.Run(1.0);
  EXPECT_EQ(Shown(c), (std::vector<bool>{false, false, true}));
}

TEST_F(Tasks, AnUpdatePastTheLastTaskKeepsTheLastOneShown) {
  Gameplay g;
  Play(g);
  TaskController& c = *AddTasks(g, 2);
  c.TaskUpdate(1);
  // 2.1 s lets one fade finish before the next update, so the two do not overlap.
  g.Run(2.1);
  c.TaskUpdate(1);
  g.Run(2.1);
  // The number still counts on to 3 with only two tasks, so it can exceed the size of Tasks and
  // must not be used as an index unchecked.
  EXPECT_EQ(c.CurrentTaskNumber, 3);
  EXPECT_EQ(Shown(c), (std::vector<bool>{false, true}));
}

TEST_F(Tasks, DelayedUpdateShowsTheTaskDelaySecondsAfterTheFadeHasCleared) {
  Gameplay g;
  Play(g);
  TaskController& c = *AddTasks(g, 2);
  c.TaskUpdateWithDelay(1.5f);
  EXPECT_EQ(c.CurrentTaskNumber, 2);
  // The number moves at once but the display waits: about 2 s of fade plus the 1.5 s delay puts
  // the swap near 3.5 s, between the checks at 3.4 and 3.6.
  g.Run(3.4);
  EXPECT_EQ(Shown(c), (std::vector<bool>{true, false}));
  EXPECT_NEAR(c.Fader->color.a, 0, 0.01);
  g.Run(0.2);
  EXPECT_EQ(Shown(c), (std::vector<bool>{false, true}));
}

TEST_F(Tasks, AutoTaskUpdateAdvancesOnceAfterItsDelay) {
  for (bool alreadyDone : {false, true}) {
    SCOPED_TRACE(alreadyDone);
    Gameplay g;
    Play(g);
    TaskController& c = *AddTasks(g, 3);
    auto* autoUpdate = c.Tasks[0]->addComponent<AutoTaskUpdate>();
    autoUpdate->Delay = 2;
    g.Frames(1);
    EXPECT_EQ(engine::Log::count("Enter"), 1);
    // Set after the component has started, so the countdown is already running; a true IsOnce must
    // then stop the advance when the delay ends.
    autoUpdate->IsOnce = alreadyDone;
    g.Run(1.9);
    EXPECT_EQ(c.CurrentTaskNumber, 1);
    g.Run(0.2);
    EXPECT_EQ(c.CurrentTaskNumber, alreadyDone ? 1 : 2);
    EXPECT_TRUE(autoUpdate->IsOnce);
  }
}

// Name and tag are separate because the tests drive GameController by name and CheckTriggers by
// tag; the default tag leaves a trigger to be recognised by name alone.
GameObject* Trigger(Gameplay& g, const std::string& name, const std::string& tag = "Untagged") {
  GameObject* t = g.gm().CurrentLevel().Levels->createChild(name);
  t->tag = tag;
  t->layer = engine::kIgnoreRaycastLayer;
  auto* c = t->addComponent<engine::BoxCollider>();
  c->isTrigger = true;
  return t;
}

TEST_F(Tasks, NamedTriggersAdvanceCompleteOrFailOnceEach) {
  Gameplay g;
  Play(g);
  g.gm().Player->addComponent<GameController>();
  TaskController& c = *AddTasks(g, 3);
  GameObject* first = Trigger(g, "TaskUpdate");
  // Entering a trigger switches it off, so a second object of the same name is needed to take the
  // number from 2 to 3.
  GameObject* second = Trigger(g, "TaskUpdate");
  g.Enter(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(c.CurrentTaskNumber, 2);
  g.Enter(second);
  EXPECT_EQ(c.CurrentTaskNumber, 3);

  GameObject* fail = Trigger(g, "LevelFail");
  g.Enter(fail);
  EXPECT_FALSE(fail->activeSelf());
  EXPECT_EQ(g.gm().gameStatus, GameStatus::GameOver);
}

TEST_F(Tasks, NamedCompletionTriggerCompletesAndLogs) {
  Gameplay g;
  Play(g);
  g.gm().Player->addComponent<GameController>();
  GameObject* done = Trigger(g, "LevelComplete");
  g.Enter(done);
  EXPECT_FALSE(done->activeSelf());
  EXPECT_EQ(g.gm().gameStatus, GameStatus::LevelComplete);
  // The text has to match the logged message exactly as spelled, odd capital included.
  EXPECT_EQ(engine::Log::count("LevelCOmpleted"), 1);
}

TEST_F(Tasks, TaggedCompletionOnlyDisappearsOnTheFirstLevel) {
  for (int number : {1, 2}) {
    SCOPED_TRACE(number);
    Gameplay g;
    Play(g, number);
    g.gm().Player->addComponent<CheckTriggers>();
    GameObject* done = Trigger(g, "Goal", "LevelComplete");
    g.Enter(done);
    // On level 1 the tagged trigger vanishes and play goes on; on level 2 it stays active and the
    // level completes.
    if (number == 1) {
      EXPECT_FALSE(done->activeSelf());
      EXPECT_EQ(g.gm().gameStatus, GameStatus::GamePlaying);
    } else {
      EXPECT_TRUE(done->activeSelf());
      EXPECT_EQ(g.gm().gameStatus, GameStatus::LevelComplete);
    }
  }
}

TEST_F(Tasks, ATriggerBothNamedAndTaggedCompletesOnce) {
  Gameplay g;
  // Level 3 keeps both routes live, since on level 1 the tagged one would not complete the level.
  Play(g, 3);
  Gameplay::SetPref("Cash", 0);
  g.gm().Player->addComponent<GameController>();
  g.gm().Player->addComponent<CheckTriggers>();
  GameObject* done = Trigger(g, "LevelComplete", "LevelComplete");
  g.Enter(done);
  EXPECT_EQ(g.gm().gameStatus, GameStatus::LevelComplete);
  // The reward and the next level number are read after 4 s. Cash going from 0 to 100 and the
  // level from 3 to 4 show that two components reacting to one trigger count as one completion.
  g.Run(4);
  EXPECT_EQ(Gameplay::Pref("Cash"), 100);
  EXPECT_EQ(Gameplay::Pref("Level_Number"), 4);
}

TEST_F(Tasks, TaggedFailTriggerFails) {
  Gameplay g;
  Play(g, 2);
  g.gm().Player->addComponent<CheckTriggers>();
  g.Enter(Trigger(g, "Pit", "LevelFail"));
  EXPECT_EQ(g.gm().gameStatus, GameStatus::GameOver);
}

TEST_F(Tasks, AutoLevelCompleteWaitsItsDelayAndIsCancelledBySwitchingOff) {
  for (bool switchedOff : {false, true}) {
    SCOPED_TRACE(switchedOff);
    Gameplay g;
    Play(g, 2);
    GameObject* timer = g.gm().CurrentLevel().Levels->createChild("Timer");
    // Kept inactive until Delay is set, so the component first becomes active with 3 s already in
    // place.
    timer->setActive(false);
    timer->addComponent<AutoLevelComplete>()->Delay = 3;
    timer->setActive(true);
    g.Run(2);
    // Switched off at 2 s, with a second still to go; at 3.1 s the level must still be in play,
    // whereas the untouched timer has completed it.
    if (switchedOff) timer->setActive(false);
    g.Run(1.1);
    EXPECT_EQ(g.gm().gameStatus, switchedOff ? GameStatus::GamePlaying : GameStatus::LevelComplete);
  }
}

}  // namespace
}  // namespace gameplay_test
