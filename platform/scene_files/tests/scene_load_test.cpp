/*
 * Loads fixture scenes through an Engine and compares the objects, fields, references, event
 * bindings and template instances that come out with expected values. SetUp must install the scene
 * files first: that supplies the build order and fills the global asset database the later checks
 * read. Most tests then load "Garage" by name and look objects up by path. Probe components record
 * what their awake hook saw and which operations were called, so order is checked along with final
 * values. The last test loads a scene with bad fields and expects nothing of it to remain.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene_files/scene_files.h"
#include "platform/scene_files/tests/test_types.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using scene_test::LoudProbe;
using scene_test::Probe;
using scene_test::Relay;
using scene_test::TestArt;

namespace {

// Compares each axis within 1e-4, since angles that pass through a quaternion need not come back
// bit for bit.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an engine
    // without scenes.
    ASSERT_TRUE(engine::installSceneFiles(engine, scene_test::fixtureDir(), error)) << error;
  }
  // Resolves an absolute path: the first segment picks a root, the rest goes to that root's find.
  // For "/Garage/Bay/Lift" the name has 6 characters, so substr(8) passes "Bay/Lift". A miss
  // records a non-fatal failure and returns null.
  GameObject* at(const std::string& path) {
    GameObject* go = nullptr;
    for (GameObject* r : engine.roots())
      if (path.rfind("/" + r->name, 0) == 0) {
        // A path that starts with "/" and the name but is not equal to it has at least size + 2
        // characters, so substr cannot throw here.
        go = path == "/" + r->name ? r : r->find(path.substr(r->name.size() + 2));
        // The prefix test compares characters, not whole segments, so a miss under one root must
        // not end the search.
        if (go) break;
      }
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  Engine engine;
};

TEST_F(SceneLoad, InstallReadsTheBuildOrderAndTheManifest) {
  EXPECT_EQ(engine.buildOrder(), (std::vector<std::string>{"Garage", "Broken"}));
  auto moon = engine::AssetDb::global().find<TestArt>("Moon");
  ASSERT_NE(moon, nullptr);
  // The loader keeps the file's text whole, trailing newline included.
  EXPECT_EQ(moon->text, "moon\n");
  EXPECT_EQ(engine::AssetDb::global().find<TestArt>("Sun")->size, 4);
}

TEST_F(SceneLoad, ObjectsFieldsAndReferencesAreWhatTheFileSays) {
  ASSERT_TRUE(engine.loadSceneNow("Garage")) << engine.lastSceneError();
  // The four roots are Garage, CP1, CP2 and CP3; children are not counted.
  EXPECT_EQ(engine.roots().size(), 4u);

  GameObject* garage = at("/Garage");
  ASSERT_NE(garage, nullptr);
  EXPECT_EQ(garage->tag, "Respawn");
  EXPECT_EQ(garage->layer, 8);
  expectNear(garage->transform().localPosition(), {1, 2, 3});
  expectNear(garage->transform().localEulerAngles(), {0, 90, 0});
  expectNear(garage->transform().localScale(), {2, 2, 2});
  ASSERT_EQ(garage->childCount(), 3u);
  EXPECT_EQ(garage->child(0)->name, "Bay");
  EXPECT_EQ(garage->child(1)->name, "Door");
  EXPECT_EQ(garage->child(2)->name, "Panel");
  GameObject* door = garage->child(1);
  EXPECT_FALSE(door->activeSelf());
  GameObject* lift = at("/Garage/Bay/Lift");

  auto* boss = garage->getComponent<Probe>();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->count, 7);
  EXPECT_FLOAT_EQ(boss->speed, 2.5f);
  EXPECT_TRUE(boss->flag);
  EXPECT_EQ(boss->label, "boss");
  EXPECT_EQ(boss->mood, scene_test::Mood::Angry);
  expectNear(boss->offset, {0.5f, 0, -1});
  expectNear(boss->turn.eulerAngles(), {0, 0, 90});
  // The green channel is expected as the byte 128 over 255, about 0.502.
  EXPECT_NEAR(boss->tint.g, 128 / 255.0f, 1e-5f);
  EXPECT_EQ(boss->target.get(), lift);
  auto* worker = lift->getComponent<LoudProbe>();
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(boss->peer.get(), worker);  // a later object, by a component id
  EXPECT_EQ(boss->art, engine::AssetDb::global().find<TestArt>("Sun"));
  EXPECT_EQ(boss->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(boss->waypoints.size(), 3u);
  EXPECT_EQ(boss->waypoints[0].get(), lift);
  EXPECT_EQ(boss->waypoints[1].get(), garage->child(0));
  // An empty reference keeps its place in the list, so the size stays 3 and later indices would
  // not shift.
  EXPECT_EQ(boss->waypoints[2].get(), nullptr);
  ASSERT_EQ(boss->slots.size(), 1u);
  EXPECT_TRUE(boss->slots[0].on);
  EXPECT_EQ(boss->slots[0].marker.get(), door);

  // Base-class fields on a subtype, and a reference back.
  EXPECT_EQ(worker->volume, 11);
  EXPECT_EQ(worker->count, 3);
  EXPECT_EQ(worker->peer.get(), boss);

  // A reference to an object picks that object's first component of the field's type.
  auto* garageRelay = garage->getComponent<Relay>();
  ASSERT_NE(garageRelay, nullptr);
  // A disabled component is still found by getComponent and still has its references filled in.
  EXPECT_FALSE(garageRelay->enabled());
  EXPECT_EQ(garageRelay->probe.get(), boss);
  auto* panelRelay = garage->child(2)->getComponent<Relay>();
  EXPECT_FLOAT_EQ(panelRelay->level, 0.25f);
  EXPECT_EQ(panelRelay->next.get(), garageRelay);
}

TEST_F(SceneLoad, HooksRunOnlyAfterEveryFieldIsSet) {
  ASSERT_TRUE(engine.loadSceneNow("Garage")) << engine.lastSceneError();
  auto* boss = at("/Garage")->getComponent<Probe>();
  ASSERT_TRUE(boss->seen.awoken);
  // The snapshot from awake is checked, because the live field would show only the final value and
  // not when it was set.
  EXPECT_EQ(boss->seen.count, 7);
  // The peer comes later in the file; its fields were already set when boss woke.
  EXPECT_EQ(boss->seen.peerCount, 3);
  // The event's bindings are also in place by the time awake runs.
  EXPECT_EQ(boss->seen.bindings, 8u);

  // Loading alone builds detached objects and runs no hook at all.
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string error;
  // The counter is shared by the whole process and the load above has already raised it, so only
  // the difference counts.
  const int before = scene_test::probeAwakeCount();
  ASSERT_TRUE(engine::loadSceneFile(scene_test::fixtureDir() + "/scenes/Garage.json", scene_test::fixtureDir(), roots,
                                    error))
      << error;
  EXPECT_EQ(scene_test::probeAwakeCount(), before);
  EXPECT_EQ(roots.size(), 4u);
  // The vector owns these roots; they belong to no engine and are freed when the test ends.
  EXPECT_EQ(roots[0]->engine(), nullptr);
}

TEST_F(SceneLoad, BindingsCallTheirOperationsWithTheirArguments) {
  ASSERT_TRUE(engine.loadSceneNow("Garage")) << engine.lastSceneError();
  auto* boss = at("/Garage")->getComponent<Probe>();
  GameObject* lift = at("/Garage/Bay/Lift");
  auto* worker = lift->getComponent<LoudProbe>();
  // A known start value makes the factor visible: 2 becomes 3, so the binding passes 1.5.
  worker->speed = 2;
  // The 0.75 matters only to a binding that forwards the event's value; the calls on the worker
  // use arguments stored in the scene.
  boss->onFire.invoke(engine::Value(0.75));
  EXPECT_EQ(worker->calls, (std::vector<std::string>{"Fire", "Add 5", "Scale", "Say hi", "Flag on", "Point Door"}));
  // The file gives the worker a count of 3, and "Add 5" brings it to 8.
  EXPECT_EQ(worker->count, 8);
  EXPECT_FLOAT_EQ(worker->speed, 3);
  EXPECT_FALSE(lift->activeSelf());
  // "value": true hands the control's own value on.
  EXPECT_FLOAT_EQ(at("/Garage/Panel")->getComponent<Relay>()->level, 0.75f);
}

TEST_F(SceneLoad, TemplatesInstanceWithOverridesAndTheirOwnIds) {
  ASSERT_TRUE(engine.loadSceneNow("Garage")) << engine.lastSceneError();
  auto* boss = at("/Garage")->getComponent<Probe>();

  GameObject* cp1 = at("/CP1");
  ASSERT_NE(cp1, nullptr);
  EXPECT_EQ(cp1->tag, "Checkpoint");
  expectNear(cp1->transform().localPosition(), {10, 0, 0});
  ASSERT_EQ(cp1->childCount(), 2u);
  GameObject* flag = cp1->child(0);
  EXPECT_EQ(flag->name, "Flag");
  // The added child comes after the template's own one. CP2, checked below, has a single child, so
  // the addition stays with this instance.
  EXPECT_EQ(cp1->child(1)->name, "Extra");
  EXPECT_EQ(cp1->child(1)->getComponent<Probe>()->count, 42);
  expectNear(flag->transform().localPosition(), {0, 3, 0});
  EXPECT_FALSE(flag->activeSelf());

  auto* main = cp1->getComponent<Probe>();
  EXPECT_EQ(main->count, 1);
  EXPECT_EQ(main->target.get(), flag);  // the template's own id, inside this instance
  EXPECT_EQ(flag->getComponent<Relay>()->probe.get(), main);
  auto* cloth = flag->find("Cloth")->getComponent<Probe>();
  // This override reaches an object two levels down, while the same object under CP2 keeps
  // "white".
  EXPECT_EQ(cloth->label, "red");
  // A reference inside an instance may also lead out of it, here to a root of the scene.
  EXPECT_EQ(cloth->target.get(), at("/Garage"));
  // The extra component resolves its reference in the scene's ids.
  EXPECT_EQ(cp1->getComponent<Relay>()->probe.get(), boss);

  GameObject* cp2 = at("/CP2");
  // The same check as for CP1, but the flag must be CP2's own: template ids are resolved
  // separately for each instance.
  EXPECT_EQ(cp2->getComponent<Probe>()->target.get(), cp2->child(0));
  EXPECT_EQ(cp2->child(0)->find("Cloth")->getComponent<Probe>()->label, "white");
  EXPECT_TRUE(cp2->child(0)->activeSelf());
  EXPECT_EQ(cp2->childCount(), 1u);
  EXPECT_EQ(cp2->getComponent<Relay>(), nullptr);

  // A template built on another one, named by its instance.
  GameObject* cp3 = at("/CP3");
  EXPECT_EQ(cp3->getComponent<Probe>()->count, 2);
  expectNear(cp3->transform().localScale(), {2, 2, 2});
  EXPECT_EQ(cp3->tag, "Checkpoint");
}

TEST_F(SceneLoad, ABrokenSceneLoadsNothingAndTheEngineLogsWhy) {
  // The log is shared between tests, so counting starts from its present length.
  const size_t logFrom = engine::Log::lineCount();
  EXPECT_FALSE(engine.loadSceneNow("Broken"));
  EXPECT_TRUE(engine.roots().empty());
  const std::string& error = engine.lastSceneError();
  // Both messages are looked for in one error string: loading goes on past the first bad field and
  // reports them together.
  EXPECT_NE(error.find("scenes/Broken.json: /Holder: Probe.count: expected int"), std::string::npos) << error;
  EXPECT_NE(error.find("scenes/Broken.json: /Holder: Probe.target: dangling reference"), std::string::npos) << error;
  EXPECT_EQ(engine::Log::count("Probe.count", logFrom), 1);
  // The engine goes on: a good scene still loads afterwards.
  EXPECT_TRUE(engine.loadSceneNow("Garage")) << engine.lastSceneError();
}

}  // namespace
