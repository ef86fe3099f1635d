/*
 * Declares components whose fields cover the kinds of data a scene can hold: numbers, an enum,
 * vectors, handles, assets, lists, a nested struct and events. Each reflect function gives the
 * TypeBuilder the names and members through which loading and event bindings reach a type. Probe's
 * awake fills a snapshot and its operations append to a call list, so tests can tell what was set
 * before the hook from what happened afterwards.
 */
#pragma once
// Component and asset types the scene file tests, the corpus test and the fuzz target load.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace scene_test {

enum class Mood { Calm = 0, Angry = 1 };

// Not a component, but an element of Probe::slots; its own reflect lets the fields of a list entry
// be set, a handle among them.
struct Slot {
  bool on = false;
  float seconds = 0;
  engine::Handle<engine::GameObject> marker;
  static void reflect(engine::TypeBuilder<Slot>& r) {
    r.field("on", &Slot::on).field("seconds", &Slot::seconds).field("marker", &Slot::marker);
  }
};

struct TestArt : engine::Asset {
  // The same name is used to register the loader in test_types.cpp, so change both together.
  static constexpr const char* kAssetType = "TestArt";
  int size = 0;
  std::string text;
};

// Hooks that ran on any Probe, to show loading runs none.
int& probeAwakeCount();

class Probe : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  engine::Vec3 offset;
  engine::Quat turn;
  engine::Color tint;
  engine::Handle<engine::GameObject> target;
  // A handle to the base type may hold a subtype: in the Garage scene one Probe's peer is a
  // LoudProbe.
  engine::Handle<Probe> peer;
  std::shared_ptr<TestArt> art;
  std::vector<int> numbers;
  std::vector<engine::Handle<engine::GameObject>> waypoints;
  std::vector<Slot> slots;
  engine::Event onFire;

  // What the first hook saw: a loaded component is configured before it runs.
  struct Seen {
    bool awoken = false;
    int count = 0;
    // Also the value for a missing peer; awoken tells that case from a hook that has not run.
    int peerCount = -1;
    size_t bindings = 0;
  } seen;
  // Operations append here in the order they are called, which lets a test check the order of an
  // event's bindings.
  std::vector<std::string> calls;

  void awake() override;

  void Fire() { calls.push_back("Fire"); }
  void Add(int n) {
    count += n;
    calls.push_back("Add " + std::to_string(n));
  }
  // The factor is not logged, so a test has to read it from the change in speed.
  void Scale(float f) {
    speed *= f;
    calls.push_back("Scale");
  }
  void Say(std::string s) { calls.push_back("Say " + s); }
  void Flag(bool on) {
    flag = on;
    calls.push_back(on ? "Flag on" : "Flag off");
  }
  // Accepts null and then logs "Point none".
  void Point(engine::GameObject* go) { calls.push_back("Point " + (go ? go->name : std::string("none"))); }

  // The members seen and calls are left out, because they are written by the hook and the
  // operations and are not data to load.
  static void reflect(engine::TypeBuilder<Probe>& r) {
    r.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("mood", &Probe::mood)
        .field("offset", &Probe::offset)
        .field("turn", &Probe::turn)
        .field("tint", &Probe::tint)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("art", &Probe::art)
        .field("numbers", &Probe::numbers)
        .field("waypoints", &Probe::waypoints)
        .field("slots", &Probe::slots)
        .field("onFire", &Probe::onFire)
        .op("Fire", &Probe::Fire)
        .op("Add", &Probe::Add)
        .op("Scale", &Probe::Scale)
        .op("Say", &Probe::Say)
        .op("Flag", &Probe::Flag)
        .op("Point", &Probe::Point);
  }
};

// A registered subtype: its base's fields and operations come along.
class LoudProbe : public Probe {
 public:
  int volume = 0;
  static void reflect(engine::TypeBuilder<LoudProbe>& r) { r.base<Probe>().field("volume", &LoudProbe::volume); }
};

class Relay : public engine::Component {
 public:
  engine::Handle<Probe> probe;
  engine::Handle<Relay> next;
  float level = 0;
  engine::Event onValue;

  // Bound to an event, this shows which argument arrived, since the value is stored unchanged.
  void Level(float v) { level = v; }

  static void reflect(engine::TypeBuilder<Relay>& r) {
    r.field("probe", &Relay::probe)
        .field("next", &Relay::next)
        .field("level", &Relay::level)
        .field("onValue", &Relay::onValue)
        .op("Level", &Relay::Level);
  }
};

// The fixture content folder (scenes, templates, assets.json, build_order.json).
std::string fixtureDir();

}  // namespace scene_test
