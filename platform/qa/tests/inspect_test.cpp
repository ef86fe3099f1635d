/*
 * Tests how a script's paths find objects and components, how field paths read and write values
 * inside them, and how a value is compared with a literal. The Inspect fixture builds one small
 * tree of objects that refer to each other, and its helpers parse a text and then resolve it, so
 * the tests can be tables of path and expected result. Failing cases check the explanation as
 * well, since that is what a script's writer gets to see. Compare needs no tree of probes and
 * builds its own few objects.
 */
#include "platform/qa/inspect.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/qa/tests/fixture.h"
#include "platform/ui/text.h"

namespace engine::qa {
namespace {

using fixture::ProbeLevel;
using fixture::ProbeMood;
using fixture::QaProbe;

// /Game (probe, child Label with Text, child Label (a second one), child Hidden
// (inactive, probe)); /Other (probe, tagged Player); a kept /Keeper.
class Inspect : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so what one test destroys or overwrites does
  // not reach the next.
  void SetUp() override {
    Log::setEcho(false);
    GameObject* game = engine.createObject("Game");
    probe = game->addComponent<QaProbe>();
    probe->Cp = {4, 5, 6};
    // Slot 0 is unlocked and Calm, slot 1 locked and Busy, so a read or write that lands in the
    // wrong slot shows.
    probe->AllLevelsData = {{10, false, ProbeMood::Calm, {}}, {20.5f, true, ProbeMood::Busy, {}}};
    GameObject* label = game->createChild("Label");
    text = label->addComponent<Text>();
    text->text = "first";
    // Has the same name and so the same path as its sibling; only the text "first" or "second"
    // tells the two apart.
    game->createChild("Label")->addComponent<Text>()->text = "second";
    GameObject* hidden = game->createChild("Hidden");
    hiddenProbe = hidden->addComponent<QaProbe>();
    hidden->setActive(false);
    GameObject* other = engine.createObject("Other");
    other->tag = "Player";
    otherProbe = other->addComponent<QaProbe>();
    otherProbe->label = "other";
    // These three references are what the dotted paths walk through: title leads to a component of
    // a child, panel to an inactive object, partner to a probe under another root.
    probe->title = Handle<Text>(text);
    probe->panel = Handle<GameObject>(hidden);
    probe->partner = Handle<QaProbe>(otherProbe);
    keeper = engine.createObject("Keeper");
    engine.dontDestroyOnLoad(keeper);
    // A second root named Game, made after the first. "/Game" has to pick the earlier one, and
    // Late can be found only by a search that goes on past the first root.
    engine.createObject("Game")->createChild("Late");
  }

  // Parses and resolves a path that should lead somewhere. A failure is recorded but the Target is
  // still returned, so a caller that goes on to use its object or component depends on the path
  // being right.
  Target at(const std::string& text) {
    Path p;
    std::string error;
    EXPECT_TRUE(parsePath(text, p, error)) << text << ": " << error;
    Target t;
    std::string why;
    EXPECT_TRUE(resolve(engine, p, t, why)) << text << ": " << why;
    return t;
  }

  // The counterpart of at for paths that are well formed but lead nowhere: parsing must succeed,
  // resolving must fail, and the reason is handed back for the caller to check.
  std::string failure(const std::string& text) {
    Path p;
    std::string error;
    EXPECT_TRUE(parsePath(text, p, error)) << text << ": " << error;
    Target t;
    std::string why;
    EXPECT_FALSE(resolve(engine, p, t, why)) << text << " resolved to " << (t.object ? t.object->path() : "?");
    return why;
  }

  static FieldPath field(const std::string& text) {
    FieldPath f;
    std::string error;
    EXPECT_TRUE(parseFieldPath(text, f, error)) << text << ": " << error;
    return f;
  }

  // Owns the objects made in SetUp. The raw pointers below only look into it, so they are good for
  // as long as the engine keeps the objects.
  Engine engine;
  QaProbe* probe = nullptr;
  QaProbe* hiddenProbe = nullptr;
  QaProbe* otherProbe = nullptr;
  Text* text = nullptr;
  GameObject* keeper = nullptr;
};

TEST_F(Inspect, ResolvesEveryPathForm) {
  struct Case {
    const char* path;
    const char* object;
    const char* component;  // the registered type the target leads to, or ""
  } cases[] = {
      {"/Game", "/Game", ""},                          // the first of two roots named so
      {"/Game/Label", "/Game/Label", ""},              // the first of two siblings
      {"/Game/@1", "/Game/Label", ""},                 // the second by position
      {"/Game/@2", "/Game/Hidden", ""},
      {"/Game/Hidden", "/Game/Hidden", ""},            // inactive objects are found
      {"?Hidden", "/Game/Hidden", ""},
      {"?Late", "/Game/Late", ""},                     // depth-first over every root
      {"#Player", "/Other", ""},
      {"*:Text", "/Game/Label", "Text"},
      {"*:QaProbe", "/Game", "QaProbe"},
      {"/Keeper", "/Keeper", ""},                      // kept objects come after the scene's
      {"/Game.title", "/Game/Label", "Text"},          // a component reference leads to it
      {"/Game.panel", "/Game/Hidden", ""},             // an object reference
      {"/Game.partner", "/Other", "QaProbe"},
      {"/Game.partner.title", "/Game/Label", "Text"},  // two references in a row
      {"/Game/Label:Text", "/Game/Label", "Text"},
      {"/Game.panel:QaProbe", "/Game/Hidden", "QaProbe"},
      {"/Game.AllLevelsData[1].Spot", "/Keeper", ""},  // through a record in a list
  };
  // Set here and not in SetUp, because ExplainsPathsThatNameNothing relies on /Other.title being
  // none. With it, "/Game.partner.title" goes from /Game's probe to /Other's probe and from there
  // back to the first Label.
  otherProbe->title = Handle<Text>(text);
  probe->AllLevelsData[1].Spot = keeper;
  for (auto& c : cases) {
    Target t = at(c.path);
    // An assertion that ends the test, since the next line calls path() on the object.
    ASSERT_NE(t.object, nullptr) << c.path;
    EXPECT_EQ(t.object->path(), c.object) << c.path;
    // A path that leads to an object alone has no component, which the table writes as an empty
    // type name.
    const TypeInfo* type = t.component ? t.component->typeInfo() : nullptr;
    EXPECT_EQ(type ? type->name : "", c.component) << c.path;
  }
  // The path "/Game/Label" fits both siblings, so the table cannot tell which one was found; the
  // text can.
  EXPECT_EQ(at("/Game/@1").object->getComponent<Text>()->text, "second");
  // Likewise there is more than one QaProbe, so the pointer shows that the one on Hidden was
  // meant.
  EXPECT_EQ(at("/Game.panel:QaProbe").component, hiddenProbe);
}

// Each message names the step that failed and not just the whole path. "/Game/Nope" blames the
// child because the root was found, and "@7" is answered with the number of children: two Labels
// and Hidden make 3, so @0 to @2 exist.
TEST_F(Inspect, ExplainsPathsThatNameNothing) {
  struct Case {
    const char* path;
    const char* why;
  } cases[] = {
      {"/Nope", "no root object \"Nope\""},
      {"/Game/Nope", "/Game has no child \"Nope\""},
      {"/Game/@7", "/Game has 3 children, no @7"},
      {"?Nope", "no object named \"Nope\""},
      {"#Enemy", "no object tagged \"Enemy\""},
      {"*:Button", "no object with a Button"},
      {"/Keeper:Text", "/Keeper has no Text"},
      {"/Game.nothing", "no component of /Game has a field \"nothing\""},
      {"/Game.label", "/Game.label is not a reference"},
      {"/Other.title", "/Other.title is none"},
      {"/Game.Hearts[0]", "/Game.Hearts has 0 slots, no [0]"},
      {"/Game.AllLevelsData[0].Spot", "/Game.AllLevelsData[0].Spot is none"},
      {"/Game.AllLevelsData[0].Nope", "/Game.AllLevelsData[0] has no field \"Nope\""},
      {"/Game.AllLevelsData[0]", "/Game.AllLevelsData[0] is a record, not a reference"},
  };
  for (auto& c : cases) {
    std::string why = failure(c.path);
    EXPECT_NE(why.find(c.why), std::string::npos) << c.path << " gave: " << why;
  }
}

TEST_F(Inspect, DestroyedObjectsAreGoneAtOnce) {
  // Destroys the first Label. The same path now has to lead to the second one, which had been
  // hidden behind it.
  engine.destroy(at("/Game/Label").object);
  // Still in the tree until the end of the frame, but not for a script.
  EXPECT_EQ(at("/Game/Label").object->getComponent<Text>()->text, "second");
  // Positions count only the living children, so the second Label moves from @1 to @0.
  EXPECT_EQ(at("/Game/@0").object->getComponent<Text>()->text, "second");
  EXPECT_EQ(at("?Label").object->getComponent<Text>()->text, "second");
  // The cast relies on ":Text" in the path, which makes the component found a Text.
  EXPECT_EQ(static_cast<Text*>(at("*:Text").component)->text, "second");
  // title still refers to the destroyed Text. It reads as none and does not move over to the other
  // Label.
  EXPECT_NE(failure("/Game.title").find("none"), std::string::npos);
  // Destroys a component and leaves its object /Other in place; a reference to the component must
  // become none all the same.
  engine.destroy(otherProbe);
  EXPECT_NE(failure("*:QaProbe.partner").find("none"), std::string::npos);
}

TEST_F(Inspect, ReadsIntoRecordsListsAndReferences) {
  // The expected values are in the form describe gives: text in quotes, lists in brackets, a
  // component as its object's path and type. An enum reads as its number, so the Busy mood of slot
  // 1 is "1".
  struct Case {
    const char* field;
    const char* value;
  } cases[] = {
      {"Cp", "[4, 5, 6]"},
      {"Cp.length", "3"},
      {"Cp[1]", "5"},
      {"AllLevelsData[1].LevelsTime", "20.5"},
      {"AllLevelsData[1].mood", "1"},
      {"AllLevelsData.length", "2"},
      {"position.y", "0"},
      {"label.length", "0"},
      {"title", "/Game/Label:Text"},
      {"title.text", "\"first\""},       // through a component reference
      {"partner.label", "\"other\""},
      {"panel.keep", "false"},            // through an object reference to its component
  };
  for (auto& c : cases) {
    Value v;
    std::string why;
    ASSERT_TRUE(readField(*probe, field(c.field), v, why)) << c.field << ": " << why;
    EXPECT_EQ(describe(v), c.value) << c.field;
  }
  // The reasons repeat the field path up to the step that failed. "hits.x" gets as far as the
  // number 0, which has no parts, while "title.nothing" fails only after following the reference.
  struct Bad {
    const char* field;
    const char* why;
  } bad[] = {
      {"Cp[3]", "Cp has 3 slots, no [3]"},
      {"hits[0]", "hits is not a list"},
      {"AllLevelsData[0].Nope", "AllLevelsData[0] has no field \"Nope\""},
      {"title.nothing", "which has no field \"nothing\""},
      {"hits.x", "hits is 0, which has no \"x\""},
      {"nothing", "no field \"nothing\""},
  };
  for (auto& b : bad) {
    Value v;
    std::string why;
    EXPECT_FALSE(readField(*probe, field(b.field), v, why)) << b.field;
    EXPECT_NE(why.find(b.why), std::string::npos) << b.field << " gave: " << why;
  }
}

TEST_F(Inspect, WritesOneSlotAndLeavesTheRest) {
  std::string why;
  // The other members of slot 1 and the flag in slot 0 are checked afterwards, because a write
  // deep in a list must not reset the records around it.
  ASSERT_TRUE(writeField(*probe, field("AllLevelsData[1].Locked"), Value(false), why)) << why;
  EXPECT_FALSE(probe->AllLevelsData[1].Locked);
  EXPECT_FLOAT_EQ(probe->AllLevelsData[1].LevelsTime, 20.5f);
  EXPECT_EQ(probe->AllLevelsData[1].mood, ProbeMood::Busy);
  EXPECT_FALSE(probe->AllLevelsData[0].Locked);

  // An enum field takes a name as well as a number; "LevelComplete" is stored as 4.
  ASSERT_TRUE(writeField(*probe, field("AllLevelsData[0].mood"), Value("LevelComplete"), why)) << why;
  EXPECT_EQ(probe->AllLevelsData[0].mood, ProbeMood::LevelComplete);
  ASSERT_TRUE(writeField(*probe, field("Cp[2]"), Value(9), why)) << why;
  EXPECT_EQ(probe->Cp, (std::vector<int>{4, 5, 9}));
  ASSERT_TRUE(writeField(*probe, field("position.z"), Value(2.5), why)) << why;
  EXPECT_FLOAT_EQ(probe->position.z, 2.5f);
  // A write follows references as a read does, so the value changes in the other component and not
  // in probe.
  ASSERT_TRUE(writeField(*probe, field("partner.label"), Value("renamed"), why)) << why;
  EXPECT_EQ(otherProbe->label, "renamed");
  ASSERT_TRUE(writeField(*probe, field("title.text"), Value("via reference"), why)) << why;
  EXPECT_EQ(text->text, "via reference");

  // Writes that must be refused. The mood 3 lies between the registered 1 and 4, so a check of the
  // range alone would let it through.
  struct Bad {
    const char* field;
    Value value;
    const char* why;
  } bad[] = {
      {"Cp[5]", Value(1), "no [5]"},
      {"Cp.length", Value(1), "cannot be written"},
      {"mood", Value("Grumpy"), "unknown ProbeMood value \"Grumpy\""},
      {"mood", Value(3), "no ProbeMood value 3"},
      {"hits", Value("many"), "expected int"},
  };
  for (auto& b : bad) {
    EXPECT_FALSE(writeField(*probe, field(b.field), b.value, why)) << b.field;
    EXPECT_NE(why.find(b.why), std::string::npos) << b.field << " gave: " << why;
  }
  // A refused write leaves the field alone: Cp was not grown to reach slot 5, and mood was not
  // changed by either the bad name or the bad number.
  EXPECT_EQ(probe->Cp, (std::vector<int>{4, 5, 9}));
  EXPECT_EQ(probe->mood, ProbeMood::Calm);
}

TEST_F(Inspect, EnumNamesComeFromTheRegistrationAndTouchNothing) {
  // Starts at a number no mood has, so a call that succeeds without setting n is noticed.
  int64_t n = -1;
  std::string why;
  // Slot 1 holds Busy at this point, yet the answer is 4: the component and field only say which
  // enum to look in, and the value they hold plays no part.
  ASSERT_TRUE(enumNumber(*probe, field("AllLevelsData[1].mood"), "LevelComplete", n, why)) << why;
  EXPECT_EQ(n, 4);
  ASSERT_TRUE(enumNumber(*probe, field("mood"), "Busy", n, why)) << why;
  EXPECT_EQ(n, 1);
  // The game's field stays as it was, even holding a number with no name.
  probe->mood = static_cast<ProbeMood>(2);
  ASSERT_TRUE(enumNumber(*probe, field("mood"), "LevelComplete", n, why)) << why;
  EXPECT_EQ(static_cast<int>(probe->mood), 2);
  EXPECT_EQ(probe->AllLevelsData[1].mood, ProbeMood::Busy);
  EXPECT_FALSE(enumNumber(*probe, field("mood"), "Grumpy", n, why));
  EXPECT_NE(why.find("\"Grumpy\" is not a value of mood"), std::string::npos) << why;
}

// Covers the comparison rules by the type of the value on the left. Numbers with a fraction are
// equal within a tolerance, so 1.00005 counts as 1 and 1.0002 does not, and "<" follows that too.
// An object can be matched by its name or by its full path.
TEST(Compare, FollowsTheLanguage) {
  Engine engine;
  GameObject* go = engine.createObject("Root");
  GameObject* child = go->createChild("Thing");
  GameObject* gone = engine.createObject("Gone");
  engine.destroy(gone);
  struct Case {
    Value got;
    const char* op;
    // The flag in the token says whether the word was quoted: {"5", false} can be the number 5,
    // {"5", true} is text.
    Token expected;
    bool holds;
    // True when the pair cannot be compared at all. compare then returns false and gives a reason,
    // while an ordinary false leaves the reason empty.
    bool incomparable;
  } cases[] = {
      {Value(1.00005), "==", {"1", false}, true, false},
      {Value(1.0002), "==", {"1", false}, false, false},
      {Value(1.0002), "!=", {"1", false}, true, false},
      {Value(3), "==", {"3", false}, true, false},
      {Value(3), "!=", {"3.00001", false}, false, false},
      {Value(0.99995), "<", {"1", false}, false, false},  // equal within the tolerance
      {Value(0.99995), "<=", {"1", false}, true, false},
      {Value(1.00005), ">=", {"1", false}, true, false},
      {Value(2), ">", {"1", false}, true, false},
      {Value(2), "<", {"1", false}, false, false},
      {Value(int64_t{16777217}), "==", {"16777216", false}, false, false},  // ints compare exactly
      {Value(true), "==", {"true", false}, true, false},
      {Value(false), "==", {"true", false}, false, false},
      {Value(true), "==", {"1", false}, true, false},
      {Value("abc"), "contains", {"b", true}, true, false},
      {Value("abc"), "contains", {"x", true}, false, false},
      {Value("abc"), "==", {"abc", false}, true, false},  // an unquoted word is text here
      {Value("42"), "==", {"42", false}, true, false},    // and so is an unquoted number
      {Value("b"), ">", {"a", true}, true, false},
      {Value(), "==", {"none", false}, true, false},
      {Value(), "!=", {"none", false}, false, false},
      {Value(), "==", {"3", false}, false, false},
      {Value(), "!=", {"3", false}, true, false},
      {Value(static_cast<Object*>(gone)), "==", {"none", false}, true, false},
      {Value(static_cast<Object*>(child)), "==", {"Thing", true}, true, false},
      {Value(static_cast<Object*>(child)), "==", {"/Root/Thing", true}, true, false},
      {Value(static_cast<Object*>(child)), "contains", {"Root", true}, false, false},
      {Value(static_cast<Object*>(child)), "!=", {"none", false}, true, false},
      {Value(static_cast<Object*>(child)), "<", {"x", true}, false, true},
      {Value(5), "==", {"5", true}, false, true},  // a quoted string is text
      {Value(5), "contains", {"5", false}, false, true},
      {Value(ValueList{1, 2}), "==", {"2", false}, false, true},
      {Value(1), "<", {"none", false}, false, true},
  };
  for (auto& c : cases) {
    // New for each case, because whether it stays empty is part of the result.
    std::string why;
    // The operator is dereferenced without a check, so the table may only use spellings that
    // compareOpFromText knows.
    bool holds = compare(c.got, *compareOpFromText(c.op), parseLiteral(c.expected), why);
    EXPECT_EQ(holds, c.holds) << describe(c.got) << " " << c.op << " " << c.expected.text;
    EXPECT_EQ(!why.empty(), c.incomparable) << describe(c.got) << " " << c.op << " " << c.expected.text << ": " << why;
  }
}

}  // namespace
}  // namespace engine::qa
