/*
 * Checks that a faulty scene is refused with errors that lead the reader to the spot: file, object
 * path, field and message on one line. Scene texts go through load, which calls the loader and
 * checks its basic promises, and hasLine then searches the returned text line by line. A large
 * table covers single mistakes, from misspelled keys to nesting limits and templates that include
 * themselves. The remaining tests check that several mistakes are reported together, that a long
 * list is cut short, and that ids inside a template stay apart from those of the scene.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/log.h"
#include "platform/scene_files/scene_files.h"
#include "platform/scene_files/tests/test_types.h"

namespace {

// True when one line of `text` holds every part, in order.
bool hasLine(const std::string& text, const std::vector<std::string>& parts) {
  // Lines are tested one at a time, so a path from one error and a message from another cannot add
  // up to a match. An empty text has no lines and gives false, even for an empty list of parts.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t at = 0;
    bool all = true;
    for (auto& p : parts) {
      at = line.find(p, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      // Moves past the match, so two parts cannot share characters: looking for "/A: " twice needs
      // it twice in the line.
      at += p.size();
    }
    if (all) return true;
  }
  return false;
}

// Loads a scene and returns its error text, with the outcome in ok. It also checks for every text
// that an error is present exactly when loading failed, and that a failed load hands back no
// objects, not even the ones that were correct.
std::string load(const std::string& text, bool& ok) {
  std::vector<std::unique_ptr<engine::GameObject>> roots;
  std::string error;
  // The fixture folder serves as content folder, so template names in the test scenes refer to
  // files in its templates folder.
  ok = engine::loadSceneText(text, "scenes/Bad.json", scene_test::fixtureDir(), roots, error);
  EXPECT_EQ(ok, error.empty());
  if (!ok) {
    EXPECT_TRUE(roots.empty());
  }
  return error;
}

// One object "A" with a Probe whose fields are `fields`, and a sibling "B" (id "b").
std::string probeScene(const std::string& fields) {
  // The fields are pasted in as raw text between braces, so the caller passes members without the
  // outer braces: "count": 2.5 becomes "fields": {"count": 2.5}. Several members need their own
  // commas. References in the callers rely on the ids a and b set here, and the expected errors
  // rely on the path /A, so renaming either object breaks many rows.
  return R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe", "fields": {)" + fields +
         R"(}}]}, {"name": "B", "id": "b"}]})";
}

// One mistake and the line that must report it. The text is a std::string and not a pointer
// because many rows are put together at run time, by probeScene or by repeating brackets.
struct BrokenCase {
  const char* what;
  std::string text;
  std::vector<std::string> line;  // file, object path, field, message, in that order
};

// Each row holds one mistake, and a row passes if some line of the error has its parts in order;
// further lines are allowed.
TEST(SceneErrors, EachNamesFileObjectPathAndField) {
  engine::Log::setEcho(false);
  // The usual start of an error line in the scene itself. Rows about syntax errors with a
  // position, or about faults inside a template, spell out their own start, since there a line and
  // column follow the name or another file is named.
  const std::string f = "scenes/Bad.json: ";
  // Positions in syntax errors count from 1. In the row that expects 3:18, the third line is four
  // spaces, then {"name": "A",, so the brace is at column 5, the first comma at 17 and the
  // unexpected second comma at 18. Object paths use the name given to an instance: the template
  // BadField placed as Mine under Root reports /Root/Mine/Inner, while the file named is the
  // template's.
  const BrokenCase cases[] = {
      {"unknown component type",
       R"({"objects": [{"name": "Canvas", "children": [{"name": "HUD", "components": [{"type": "Txet"}]}]}]})",
       {f, "/Canvas/HUD: ", "components[0]: ", "unknown component type \"Txet\""}},
      {"unknown field", probeScene(R"("cuont": 1)"), {f, "/A: ", "Probe.cuont: ", "unknown field \"cuont\" on Probe"}},
      {"wrong value type", probeScene(R"("count": "seven")"), {f, "/A: ", "Probe.count: ", "expected int"}},
      {"fraction for an int", probeScene(R"("count": 2.5)"), {f, "/A: ", "Probe.count: ", "expected int"}},
      {"bad enum name", probeScene(R"("mood": "Sulky")"), {f, "/A: ", "Probe.mood: ", "unknown Mood value"}},
      {"bad vector", probeScene(R"("offset": [1, 2])"), {f, "/A: ", "Probe.offset: ", "expected [x, y, z]"}},
      {"wrong element type", probeScene(R"("numbers": [1, "x"])"), {f, "/A: ", "Probe.numbers: ", "[1]"}},
      {"unknown record field", probeScene(R"("slots": [{"onn": true}])"), {f, "/A: ", "Probe.slots: ", "\"onn\""}},
      {"unknown asset", probeScene(R"("art": "Saturn")"), {f, "/A: ", "Probe.art: ", "unknown TestArt asset \"Saturn\""}},
      {"dangling id", probeScene(R"("target": {"ref": "ghost"})"),
       {f, "/A: ", "Probe.target: ", "dangling reference", "\"ghost\""}},
      {"dangling absolute path", probeScene(R"("target": {"ref": "/A/Missing"})"),
       {f, "/A: ", "Probe.target: ", "no object at \"/A/Missing\""}},
      {"relative path above the root", probeScene(R"("target": {"ref": "../.."})"),
       {f, "/A: ", "Probe.target: ", "no object at \"../..\""}},
      {"dangling reference in a list", probeScene(R"("waypoints": [{"ref": "b"}, {"ref": "c"}])"),
       {f, "/A: ", "Probe.waypoints[1]: ", "\"c\""}},
      {"missing component on the target", probeScene(R"("target": {"ref": "b", "component": "Relay"})"),
       {f, "/A: ", "Probe.target: ", "/B has no Relay component"}},
      {"unknown component type in a reference", probeScene(R"("target": {"ref": "b", "component": "Nope"})"),
       {f, "/A: ", "Probe.target: ", "unknown component type \"Nope\""}},
      {"reference of the wrong type", probeScene(R"("peer": {"ref": "b"})"),
       {f, "/A: ", "Probe.peer: ", "no component of the field's type"}},
      {"extra key in a reference", probeScene(R"("target": {"ref": "b", "comp": "Relay"})"),
       {f, "/A: ", "Probe.target: ", "unknown key \"comp\""}},
      {"unknown operation", probeScene(R"("onFire": [{"target": {"ref": "a", "component": "Probe"}, "op": "Frie"}])"),
       {f, "/A: ", "Probe.onFire: ", "unknown operation \"Frie\""}},
      {"operation on an object", probeScene(R"("onFire": [{"target": {"ref": "b"}, "op": "Fire"}])"),
       {f, "/A: ", "Probe.onFire: ", "unknown operation \"Fire\""}},
      {"missing argument", probeScene(R"("onFire": [{"target": {"ref": "a", "component": "Probe"}, "op": "Add"}])"),
       {f, "/A: ", "Probe.onFire: ", "needs an argument of type int"}},
      {"argument to a no-argument operation",
       probeScene(R"("onFire": [{"target": {"ref": "a", "component": "Probe"}, "op": "Fire", "arg": 1}])"),
       {f, "/A: ", "Probe.onFire: ", "takes no argument"}},
      {"argument of the wrong type",
       probeScene(R"("onFire": [{"target": {"ref": "a", "component": "Probe"}, "op": "Add", "arg": "three"}])"),
       {f, "/A: ", "Probe.onFire: ", "[0]: operation \"Add\" needs int, got string"}},
      {"object argument that is not a reference",
       probeScene(R"("onFire": [{"target": {"ref": "a", "component": "Probe"}, "op": "Point", "arg": 3}])"),
       {f, "/A: ", "Probe.onFire: ", "[0]: operation \"Point\" needs object"}},
      {"both an argument and the control's value",
       probeScene(R"("onFire": [{"target": {"ref": "a", "component": "Probe"}, "op": "Add", "arg": 1, "value": true}])"),
       {f, "/A: ", "Probe.onFire: ", "[0]: a binding takes either an argument or the control's value"}},
      {"dangling binding target", probeScene(R"("onFire": [{"target": {"ref": "zz"}, "op": "Fire"}])"),
       {f, "/A: ", "Probe.onFire[0].target: ", "\"zz\""}},
      {"duplicate object ids", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
       {f, "/B: ", "id: ", "duplicate id \"x\" (also on /A)"}},
      {"duplicate component id",
       R"({"objects": [{"name": "A", "id": "x", "components": [{"type": "Relay", "id": "x"}]}]})",
       {f, "/A: ", "Relay.id: ", "duplicate id \"x\""}},
      {"id that looks like a path", R"({"objects": [{"name": "A", "id": "/A"}]})", {f, "/A: ", "id: ", "may not start"}},
      {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", {f, "/A: ", "layer: ", "0..31, got 32"}},
      {"negative layer", R"({"objects": [{"name": "A", "layer": -1}]})", {f, "/A: ", "layer: ", "got -1"}},
      {"layer of the wrong type", R"({"objects": [{"name": "A", "layer": "UI"}]})", {f, "/A: ", "layer: ", "\"UI\""}},
      {"bad position", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {f, "/A: ", "position: ", "[x, y, z]"}},
      {"bad rotation", R"({"objects": [{"name": "A", "rotation": [0, "y", 0]}]})", {f, "/A: ", "rotation: ", "Euler"}},
      {"active not a bool", R"({"objects": [{"name": "A", "active": 1}]})", {f, "/A: ", "active: ", "true or false"}},
      {"enabled not a bool", R"({"objects": [{"name": "A", "components": [{"type": "Relay", "enabled": "no"}]}]})",
       {f, "/A: ", "Relay.enabled: ", "true or false"}},
      {"unknown object key", R"({"objects": [{"name": "A", "posiiton": [0, 0, 0]}]})",
       {f, "/A: ", "unknown key \"posiiton\""}},
      {"unknown component key", R"({"objects": [{"name": "A", "components": [{"type": "Relay", "field": {}}]}]})",
       {f, "/A: ", "Relay: ", "unknown key \"field\""}},
      {"missing name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
       {f, "/A: ", "children[0]: ", "needs a \"name\""}},
      {"object that is not an object", R"({"objects": [{"name": "A", "children": [3]}]})",
       {f, "/A: ", "children[0]: ", "not an int"}},
      {"missing objects", R"({"object": []})", {f, "unknown key \"object\""}},
      {"not an object at the top", R"([1, 2])", {f, "not a list"}},
      {"malformed JSON with line and column", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}",
       {"scenes/Bad.json:3:18: ", "malformed JSON"}},
      {"truncated file", R"({"objects": [{"name": )", {"scenes/Bad.json:1:", "malformed JSON"}},
      {"number out of range", R"({"objects": [{"name": "A", "layer": 1e999}]})", {f, "malformed JSON", "overflow"}},
      {"duplicate key", R"({"objects": [{"name": "A", "name": "B"}]})",
       {f, "duplicate key \"name\" in objects[0]"}},
      {"unknown template", R"({"objects": [{"template": "Nope", "name": "X"}]})",
       {f, "/X: ", "template: ", "templates/Nope.json: cannot open"}},
      {"template name leaving the folder", R"({"objects": [{"template": "../scenes/Garage"}]})",
       {f, "template: ", "not a valid template name"}},
      {"template that includes itself", R"({"objects": [{"template": "LoopA", "name": "L"}]})",
       {"templates/LoopB.json: ", "/L/LoopA: ", "template: ", "includes itself (LoopA -> LoopB -> LoopA)"}},
      {"error inside a template names the template file and the instanced path",
       R"({"objects": [{"name": "Root", "children": [{"template": "BadField", "name": "Mine"}]}]})",
       {"templates/BadField.json: ", "/Root/Mine/Inner: ", "Probe.nope: ", "unknown field"}},
      {"override of a missing object", R"({"objects": [{"template": "Flag", "overrides": [{"path": "Sail"}]}]})",
       {f, "/Flag: ", "overrides[0].path: ", "no object \"Sail\""}},
      {"override of a missing component",
       R"({"objects": [{"template": "Flag", "overrides": [{"path": "Cloth", "type": "Relay"}]}]})",
       {f, "/Flag/Cloth: ", "overrides[0]: ", "no Relay component"}},
      {"override of an unknown field",
       R"({"objects": [{"template": "Flag", "overrides": [{"path": "Cloth", "type": "Probe", "fields": {"lable": "x"}}]}]})",
       {f, "/Flag/Cloth: ", "Probe.lable: ", "unknown field"}},
      {"override with a dangling reference",
       R"({"objects": [{"template": "Flag", "overrides": [{"path": "Cloth", "type": "Probe", "fields": {"target": {"ref": "flag"}}}]}]})",
       {f, "/Flag/Cloth: ", "Probe.target: ", "\"flag\""}},
      {"override fields without a type", R"({"objects": [{"template": "Flag", "overrides": [{"fields": {}}]}]})",
       {f, "/Flag: ", "overrides[0]: ", "need a component \"type\""}},
      {"JSON nested too deep", std::string(100000, '['), {f, "JSON nests more than 512 deep"}},
      {"values nested too deep", probeScene(R"("numbers": )" + std::string(80, '[') + std::string(80, ']')),
       {f, "/A: ", "Probe.numbers", "nest more than 64 deep"}},
      {"objects nested too deep",
       [] {
         // Eighty nested objects go over the limit of 64. Each adds two levels of JSON, an object
         // and its children list, so with the outer pair the text is 162 deep. That is below the
         // JSON limit of 512, so it is the object limit that must refuse it and not the earlier
         // one.
         std::string s = R"({"objects": [)";
         for (int i = 0; i < 80; ++i) s += R"({"name": "N", "children": [)";
         // One closing pair more than there are objects, for the outer object and its list; the
         // innermost children list stays empty.
         for (int i = 0; i < 81; ++i) s += "]}";
         return s;
       }(),
       {f, "/N/N/N", "nest more than 64 deep"}},
  };
  // All rows run even when one fails, since only EXPECT is used, and the message prints the row's
  // label with the full error received.
  for (const BrokenCase& c : cases) {
    bool ok = true;
    std::string error = load(c.text, ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(hasLine(error, c.line)) << c.what << "\n  got: " << error;
  }
}

TEST(SceneErrors, AllErrorsAreReportedNotJustTheFirst) {
  bool ok = true;
  // Object A has four faults of different kinds: a layer above 31, an unknown component type, a
  // wrong value type and a dangling reference. C repeats the id of its parent B, so the duplicate
  // is reported on /B/C, the later of the two.
  std::string error = load(R"({"objects": [
      {"name": "A", "layer": 99, "components": [{"type": "Nope"}, {"type": "Probe", "fields": {"count": "x", "target": {"ref": "q"}}}]},
      {"name": "B", "id": "b", "children": [{"name": "C", "id": "b"}]}]})",
                           ok);
  ASSERT_FALSE(ok);
  EXPECT_TRUE(hasLine(error, {"/A: ", "layer: "}));
  // The unknown component comes before the Probe in the list, so the two checks after this one
  // also show that the loader goes on to the next component.
  EXPECT_TRUE(hasLine(error, {"/A: ", "components[0]: ", "\"Nope\""}));
  EXPECT_TRUE(hasLine(error, {"/A: ", "Probe.count: "}));
  // References are still checked although other fields of the same object have already failed.
  EXPECT_TRUE(hasLine(error, {"/A: ", "Probe.target: "}));
  EXPECT_TRUE(hasLine(error, {"/B/C: ", "id: ", "duplicate"}));

  // A flood of errors is cut to the first few and a count.
  std::string many = R"({"objects": [)";
  // Fifty objects with layer 77, outside 0..31, give one error each. Thirty are expected in the
  // closing count, which leaves 20 written out. The comma is put before each object but the first,
  // and the list is closed only when the text is passed to load.
  for (int i = 0; i < 50; ++i) many += std::string(i ? "," : "") + R"({"name": "O", "layer": 77})";
  error = load(many + "]}", ok);
  EXPECT_NE(error.find("... and 30 more errors"), std::string::npos) << error;
}

TEST(SceneErrors, IdsDoNotLeakBetweenTemplateInstancesAndTheScene) {
  // Starts as false, but load overwrites it in both calls below, so ok tells the outcome of the
  // latest one.
  bool ok = false;
  // "main" and "flag" are ids inside the Checkpoint template, not in the scene.
  std::string error = load(
      R"({"objects": [{"template": "Checkpoint", "name": "CP"}, {"name": "X", "components": [{"type": "Probe", "fields": {"target": {"ref": "flag"}}}]}]})",
      ok);
  // The scene has to be refused: X asks for the id "flag" from outside CP, and an id inside the
  // instance must not answer.
  EXPECT_FALSE(ok);
  EXPECT_TRUE(hasLine(error, {"/X: ", "Probe.target: ", "\"flag\""})) << error;
  // Two instances of one template each keep their own ids: no duplicate.
  error = load(R"({"objects": [{"template": "Checkpoint", "name": "P"}, {"template": "Checkpoint", "name": "Q"}]})", ok);
  // If template ids were kept in one table for the whole scene, the second instance would repeat
  // those of the first and this load would fail.
  EXPECT_TRUE(ok) << error;
}

}  // namespace
