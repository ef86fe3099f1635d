/*
 * Drives scene loading through a real Engine, with scenes built by a callback instead of read from
 * files. The recorder components write their callbacks as text into one shared record(), and the
 * tests compare that list or ask the engine what is loaded. A load asked for with loadScene takes
 * effect when a frame is stepped, while loadSceneNow has its result ready on return. The record is
 * shared between tests, so it has to be cleared before the part being measured.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/tests/recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::test::LateRecorder;
using engine::test::Recorder;
using engine::test::record;

namespace {

constexpr double kFrame = 1.0 / 60;

// Scenes built in code: "Menu" has a kept service and a label; "Play" two objects.
bool buildScene(Engine&, const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots, std::string& err) {
  if (name == "Menu") {
    auto service = std::make_unique<GameObject>("Service");
    service->addComponent<Recorder>();
    roots.push_back(std::move(service));
    auto label = std::make_unique<GameObject>("Label");
    label->tag = "UI";
    label->addComponent<Recorder>();
    roots.push_back(std::move(label));
    return true;
  }
  if (name == "Play") {
    auto a = std::make_unique<GameObject>("A");
    a->tag = "UI";
    // A is pushed as a root before B, yet its recorder is the later-ordered kind, so a load that
    // woke objects in root order would show up in the record.
    a->addComponent<LateRecorder>("A");
    auto b = std::make_unique<GameObject>("B");
    b->addComponent<Recorder>("B");
    auto child = std::make_unique<GameObject>("Child");
    child->tag = "UI";
    b->addChild(std::move(child));
    roots.push_back(std::move(a));
    roots.push_back(std::move(b));
    return true;
  }
  // This text is looked for again in lastSceneError() and in the posted notice, so the three
  // places must agree.
  err = "no such scene in the test";
  return false;
}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    record().clear();
    // Positions here are the scene indices, so loadScene(1) means "Play". "Broken" is listed
    // although buildScene has no branch for it: the name is accepted and the failure comes from
    // the builder.
    engine.setBuildOrder({"Menu", "Play", "Broken"});
    engine.setSceneBuilder(buildScene);
  }
  Engine engine;
};

TEST_F(Scenes, LoadOrderIsCreateAndEnableAllThenKeptCallbacksThenStarts) {
  ASSERT_TRUE(engine.loadSceneNow("Menu"));
  engine.dontDestroyOnLoad(engine.find("Service"));
  // Runs the frame in which Menu's starts fall due, so that they cannot mix with the callbacks
  // recorded for the next load.
  engine.step(kFrame);
  record().clear();

  ASSERT_TRUE(engine.loadScene(1));
  EXPECT_EQ(engine.activeSceneName(), "Menu");  // at the end of the frame
  engine.step(kFrame);
  EXPECT_EQ(engine.activeSceneName(), "Play");
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  // The old scene goes first; the new one wakes in execution order (B before the
  // later-ordered A); the kept service hears the load; starts wait for the next frame.
  EXPECT_EQ(record(), (std::vector<std::string>{"Label:disable", "Label:destroy", "B:awake", "B:enable", "A:awake",
                                                "A:enable", "Service:loaded Play 1"}));
  record().clear();
  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"B:start", "A:start"}));
  EXPECT_NE(engine.find("Service"), nullptr);
  EXPECT_EQ(engine.find("Label"), nullptr);
}

TEST_F(Scenes, FindByNamePathAndTagInStableOrder) {
  ASSERT_TRUE(engine.loadSceneNow("Play"));
  // A bare name is found below the roots too, and must give the same object as the full path.
  EXPECT_EQ(engine.find("Child"), engine.find("/B/Child"));
  EXPECT_EQ(engine.find("B/Child")->name, "Child");
  EXPECT_EQ(engine.find("/Nope/Child"), nullptr);
  auto tagged = engine.findWithTag("UI");
  ASSERT_EQ(tagged.size(), 2u);
  EXPECT_EQ(tagged[0]->name, "A");
  EXPECT_EQ(tagged[1]->name, "Child");
  // Inactive objects drop out of the tag search. Child still counts, as it hangs under B and not
  // under A.
  engine.find("A")->setActive(false);
  EXPECT_EQ(engine.findWithTag("UI").size(), 1u);
}

TEST_F(Scenes, UnknownOrBrokenScenesAreReportedNotFatal) {
  // A name outside the build order and an index past its three entries are refused at the call.
  // "Broken" gets as far as the builder, whose message is kept.
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  EXPECT_FALSE(engine.loadScene(7));
  EXPECT_FALSE(engine.loadSceneNow("Broken"));
  EXPECT_EQ(engine.lastSceneError(), "no such scene in the test");
  engine.step(kFrame);
  EXPECT_TRUE(engine.sceneRoots().empty());
}

// A screen's loading panel: shown when it asks for a scene, down again when that fails.
class LoadingPanel : public engine::Component {
 public:
  // Keeps the name handed over. The panel sits on B, in the scene that stays, so the test can
  // still read it after the failed load.
  void onSceneLoadFailed(const std::string& scene) override { failed = scene; }
  std::string failed;
};

TEST_F(Scenes, ASceneThatFailsToBuildLeavesThePlayerOnTheWorkingOne) {
  ASSERT_TRUE(engine.loadSceneNow("Play"));
  auto* panel = engine.find("B")->addComponent<LoadingPanel>();
  engine.step(kFrame);
  // A handle follows this very object, so it would come back empty if A had been destroyed and the
  // scene built again with a new A.
  Handle<GameObject> a(engine.find("A"));
  record().clear();
  engine::Notices::clear();

  // The request itself succeeds because the name is known; the builder is run, and fails, during
  // the step that follows.
  ASSERT_TRUE(engine.loadScene("Broken"));
  engine.step(kFrame);
  EXPECT_EQ(engine.activeSceneName(), "Play");
  EXPECT_EQ(engine.lastSceneName(), "Broken");
  EXPECT_EQ(engine.sceneLoadFailures(), 1);
  EXPECT_TRUE(a.get());
  EXPECT_EQ(engine.sceneRoots().size(), 2u);
  EXPECT_EQ(std::count(record().begin(), record().end(), "A:destroy"), 0);
  ASSERT_EQ(engine::Notices::posted().size(), 1u);
  EXPECT_NE(engine::Notices::posted()[0].find("no such scene in the test"), std::string::npos);
  EXPECT_EQ(panel->failed, "Broken");

  // A failed load must not block later ones. This one does replace the scene, so the handle to A
  // goes empty.
  EXPECT_TRUE(engine.loadSceneNow("Menu"));
  EXPECT_EQ(engine.activeSceneName(), "Menu");
  EXPECT_FALSE(a.get());
}

TEST_F(Scenes, ANewRunStartsEmptyWithFreshPerRunState) {
  struct Counter {
    int n = 0;
  };
  // Declared outside the inner block so that it outlives the second engine and can be asked about
  // an object that went with it.
  Handle<GameObject> kept;
  {
    Engine run;
    run.setBuildOrder({"Menu"});
    run.setSceneBuilder(buildScene);
    run.loadSceneNow("Menu");
    kept = Handle<GameObject>(run.find("Service"));
    // The 5 belongs to this run. The fixture's engine makes its own Counter, which begins at the
    // initializer's 0.
    run.perRun<Counter>().n = 5;
    EXPECT_EQ(&Engine::current(), &run);
  }
  EXPECT_FALSE(kept.present());
  // While the inner engine lived it was the current one; its end must hand that role back to the
  // fixture's engine.
  EXPECT_EQ(&Engine::current(), &engine);
  EXPECT_EQ(engine.perRun<Counter>().n, 0);
}

}  // namespace
