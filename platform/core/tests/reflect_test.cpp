/*
 * Exercises reflection at run time: registering types by name, reading and writing fields through
 * Value, calling operations by name or through event bindings, and copying object trees. Sample
 * lists in its reflect function the names that the tests then use as strings. Within a test, one
 * Sample usually takes many calls in turn, so the later checks depend on what the earlier calls
 * left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::Value;
using engine::ValueList;
using engine::ValueRecord;

namespace reflect_test {

enum class Mood { Calm = 0, Angry = 1 };
// The constant exists for its initializer, which registers the names at start-up; they let a field
// or an argument be given as "Angry" instead of 1.
[[maybe_unused]] const bool moodNames = engine::registerEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});

struct Slot {
  bool on = false;
  float seconds = 0;
  Handle<GameObject> marker;
  static void reflect(engine::TypeBuilder<Slot>& r) {
    // These names are the keys a ValueRecord may use for a Slot; another key, such as "bogus"
    // below, is an error.
    r.field("on", &Slot::on).field("seconds", &Slot::seconds).field("marker", &Slot::marker);
  }
};

struct Art : engine::Asset {
  static constexpr const char* kAssetType = "Art";
};

class Sample : public engine::Component {
 public:
  std::shared_ptr<Art> art;
  int count = 0;
  std::string label;
  Mood mood = Mood::Calm;
  engine::Vec3 where;
  std::vector<Slot> slots;
  Handle<GameObject> target;
  Handle<Sample> peer;
  engine::Event onPoke;
  // Filled by Poke and Add, not by Name or Feel. It is left out of reflect, so it is no registered
  // field.
  std::vector<std::string> calls;

  void Poke() { calls.push_back("Poke"); }
  void Add(int n) { count += n; calls.push_back("Add"); }
  void Name(std::string s) { label = std::move(s); }
  void Feel(Mood m) { mood = m; }

  // The four operations cover no argument, a number, a string and an enumeration.
  static void reflect(engine::TypeBuilder<Sample>& r) {
    r.field("art", &Sample::art)
        .field("count", &Sample::count)
        .field("label", &Sample::label)
        .field("mood", &Sample::mood)
        .field("where", &Sample::where)
        .field("slots", &Sample::slots)
        .field("target", &Sample::target)
        .field("peer", &Sample::peer)
        .field("onPoke", &Sample::onPoke)
        .op("Poke", &Sample::Poke)
        .op("Add", &Sample::Add)
        .op("Name", &Sample::Name)
        .op("Feel", &Sample::Feel);
  }
};
MS_REGISTER(Sample, 0);

// Two types that would both go by one name.
struct Twin : engine::Component {};
// Has the same shape as Twin but is a distinct type, which is what the registry has to notice.
struct OtherTwin : engine::Component {};

}  // namespace reflect_test

using reflect_test::Sample;

namespace {

class Reflect : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
  Engine engine;
};

// The first type keeps the name. The refused one cannot be found by its type either, and the name
// is listed once among the refusals, so the harmless repeat of Twin was not counted.
TEST(Registry, ASecondTypeUnderATakenNameIsRefusedNotHidden) {
  engine::Registry& registry = engine::Registry::global();
  ASSERT_TRUE(engine::registerComponent<reflect_test::Twin>("Twin", 0));
  EXPECT_TRUE(engine::registerComponent<reflect_test::Twin>("Twin", 0));  // the same type again is no clash
  EXPECT_FALSE(engine::registerComponent<reflect_test::OtherTwin>("Twin", 5));
  ASSERT_NE(registry.find("Twin"), nullptr);
  EXPECT_EQ(registry.find("Twin")->type, std::type_index(typeid(reflect_test::Twin)));
  EXPECT_EQ(registry.find(std::type_index(typeid(reflect_test::OtherTwin))), nullptr);
  EXPECT_EQ(std::count(registry.refused().begin(), registry.refused().end(), "Twin"), 1);
}

TEST_F(Reflect, FieldsReadAndWriteThroughValues) {
  auto* s = engine.createObject("S")->addComponent<Sample>();
  GameObject* marker = engine.createObject("M");
  struct Case {
    const char* field;
    Value in;
    const char* error;  // "" when it must succeed
  };
  // The rows run from top to bottom on one Sample. A refused row must leave its field as it was:
  // count goes to 7, then 2, and the refusals after that keep it at 2.
  const Case cases[] = {
      {"count", 7, ""},
      {"count", 2.0, ""},
      {"count", 2.5, "expected int"},
      {"count", "x", "expected int"},
      {"label", "hi", ""},
      {"label", 3, "expected string"},
      {"mood", "Angry", ""},
      {"mood", "Sulky", "unknown Mood value"},
      {"mood", 7, "no Mood value 7"},
      {"count", 1e30, "expected int"},
      {"where", ValueList{1, 2, 3}, ""},
      {"where", ValueList{1, 2}, "expected [x, y, z]"},
      {"slots", ValueList{ValueRecord{{"on", true}, {"seconds", 4.5}, {"marker", Value(marker)}}}, ""},
      {"slots", ValueList{ValueRecord{{"bogus", 1}}}, "[0]: unknown field \"bogus\""},
      // Bools take true, false, 0 and 1; ints only what fits.
      {"slots", ValueList{ValueRecord{{"on", 1}}}, ""},
      {"slots", ValueList{ValueRecord{{"on", 2}}}, "[0]: on: expected bool"},
      {"slots", ValueList{ValueRecord{{"on", -1}}}, "expected bool"},
      {"count", int64_t{5000000000}, "out of range"},
      {"count", -3e9, "out of range"},
      {"target", Value(marker), ""},
      {"peer", Value(marker), "has no component"},
      {"nothing", 1, "no field \"nothing\""},
  };
  for (const Case& c : cases) {
    std::string err = engine::setField(*s, c.field, c.in);
    if (std::string(c.error).empty()) EXPECT_EQ(err, "") << c.field;
    else EXPECT_NE(err.find(c.error), std::string::npos) << c.field << ": " << err;
  }
  EXPECT_EQ(s->count, 2);
  EXPECT_EQ(s->label, "hi");
  EXPECT_EQ(s->mood, reflect_test::Mood::Angry);
  EXPECT_EQ(s->where, (engine::Vec3{1, 2, 3}));
  ASSERT_EQ(s->slots.size(), 1u);
  EXPECT_TRUE(s->slots[0].on);
  // The marker comes from the first slots row. The later row that gives just "on" updates the
  // existing element and keeps its other fields, which is also why seconds still reads 4.5 below.
  EXPECT_EQ(s->slots[0].marker.get(), marker);
  EXPECT_EQ(s->target.get(), marker);

  Value v;
  ASSERT_EQ(engine::getField(*s, "slots", v), "");
  EXPECT_DOUBLE_EQ(v.list()[0].member("seconds")->asDouble(), 4.5);
  // No step follows: the reference reads as null as soon as its object is marked destroyed.
  engine.destroy(marker);
  ASSERT_EQ(engine::getField(*s, "target", v), "");
  EXPECT_TRUE(v.isNull());
}

TEST_F(Reflect, OperationsAndBindingsCallWithTheirArgument) {
  auto* s = engine.createObject("S")->addComponent<Sample>();
  Value three(3);
  EXPECT_EQ(engine::callOp(*s, "Add", &three), "");
  // Add needs an argument, so this call is refused and count stays at 3.
  EXPECT_NE(engine::callOp(*s, "Add", nullptr), "");
  EXPECT_NE(engine::callOp(*s, "Missing", nullptr), "");
  EXPECT_EQ(s->count, 3);
  // An enumeration argument by its number or by its registered name.
  for (const Value& angry : {Value(1), Value("Angry")}) {
    s->mood = reflect_test::Mood::Calm;
    EXPECT_EQ(engine::callOp(*s, "Feel", &angry), "");
    EXPECT_EQ(s->mood, reflect_test::Mood::Angry);
  }
  const Value sulky("Sulky");
  EXPECT_NE(engine::callOp(*s, "Feel", &sulky), "");

  GameObject* other = engine.createObject("O");
  // A binding with "arg" passes that fixed value, while one with "value" set to true passes on
  // whatever invoke was given. The last binding targets a GameObject rather than a component.
  Value bindings = ValueList{
      ValueRecord{{"target", Value(s)}, {"op", "Poke"}},
      ValueRecord{{"target", Value(s)}, {"op", "Add"}, {"arg", 10}},
      ValueRecord{{"target", Value(s)}, {"op", "Name"}, {"value", true}},
      ValueRecord{{"target", Value(other)}, {"op", "SetActive"}, {"arg", false}},
  };
  ASSERT_EQ(engine::setField(*s, "onPoke", bindings), "");
  s->onPoke.invoke(Value("from-control"));
  // The first Add is the direct call above; the event then adds Poke and Add in binding order, and
  // 3 + 10 gives 13.
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Add", "Poke", "Add"}));
  EXPECT_EQ(s->count, 13);
  EXPECT_EQ(s->label, "from-control");
  EXPECT_FALSE(other->activeSelf());

  // In turn: an unknown operation, a missing argument, an argument for an operation that takes
  // none, and no target. Each is refused when the field is set, before any invoke.
  const Value bad[] = {
      ValueList{ValueRecord{{"target", Value(s)}, {"op", "Nope"}}},
      ValueList{ValueRecord{{"target", Value(s)}, {"op", "Add"}}},
      ValueList{ValueRecord{{"target", Value(s)}, {"op", "Poke"}, {"arg", 1}}},
      ValueList{ValueRecord{{"op", "Poke"}}},
  };
  for (const Value& b : bad) EXPECT_NE(engine::setField(*s, "onPoke", b), "") << b.describe();
}

// References to objects inside the copied tree must point at their copies, while those leading
// outside keep their target.
TEST_F(Reflect, InstantiateCopiesRegisteredFieldsAndRemapsInnerReferences) {
  GameObject* root = engine.createObject("Prefab");
  GameObject* inner = root->createChild("Inner");
  GameObject* outside = engine.createObject("Outside");
  auto* a = root->addComponent<Sample>();
  auto* b = inner->addComponent<Sample>();
  a->count = 4;
  a->art = std::make_shared<reflect_test::Art>();  // made in code, not in the catalogue
  a->target = Handle<GameObject>(inner);
  a->peer = Handle<Sample>(b);
  b->target = Handle<GameObject>(outside);
  // The event's target is a reference as well and has to be remapped like the peer field.
  a->onPoke.bindings.push_back({Handle<engine::Object>(b), "Poke", {}, false, false});

  GameObject* copy = engine.instantiate(*root);
  auto* ca = copy->getComponent<Sample>();
  auto* cb = copy->find("Inner")->getComponent<Sample>();
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(ca->count, 4);
  // The copy shares the same Art instance; assets are not cloned with the tree.
  EXPECT_EQ(ca->art, a->art);
  EXPECT_EQ(ca->target.get(), copy->find("Inner"));
  EXPECT_EQ(ca->peer.get(), cb);
  EXPECT_EQ(cb->target.get(), outside);  // outside the copied tree: kept
  // Only the copied inner Sample may hear this; a target left unmapped would put Poke in the calls
  // of b.
  ca->onPoke.invoke();
  EXPECT_EQ(cb->calls, (std::vector<std::string>{"Poke"}));
  EXPECT_TRUE(b->calls.empty());
}

}  // namespace
