/*
 * Pins down the script language from the bottom up: splitting a line into tokens, reading paths,
 * field paths and literals, parsing whole scripts, and last comparing the written reference with
 * the parser's own lists. No command is run here; the tests look at parse results and error texts.
 * Two helpers flatten a result into one string, so that a case table can hold the expected result
 * as text. In the table loops a failed ASSERT ends the test at that case, while a failed EXPECT
 * lets the remaining cases run.
 */
#include "platform/qa/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/qa/tests/fixture.h"

namespace engine::qa {
namespace {

// A bare click and a quoted /A become click|q:/A. The q: mark also makes an empty quoted argument
// visible, since its text alone would leave nothing behind the bar.
std::string joined(const std::vector<Token>& tokens) {
  std::string s;
  for (auto& t : tokens) s += std::string(s.empty() ? "" : "|") + (t.quoted ? "q:" : "") + t.text;
  return s;
}

// Outside quotes a # starts a comment even in the middle of a word: key a#b gives key and a.
// Inside quotes it is plain text, so a name such as #Player has to be quoted. A quote mark after
// the # may stay unclosed, and a blank or comment-only line succeeds with no tokens.
TEST(Tokenize, SplitsQuotesAndComments) {
  struct Case {
    const char* line;
    const char* tokens;  // joined with |, quoted ones marked q:
  } cases[] = {
      {"click \"/Canvas/Play Button\"", "click|q:/Canvas/Play Button"},
      {"expect text /A == \"say \\\"hi\\\" \\\\ now\"", "expect|text|/A|==|q:say \"hi\" \\ now"},
      {"pref Coins 3   # after a comment", "pref|Coins|3"},
      {"set /A:Text text \"Go #1\" # real comment", "set|/A:Text|text|q:Go #1"},
      {"key a#b", "key|a"},
      {"\tframes\t10\r", "frames|10"},
      {"expect text /A == \"\"", "expect|text|/A|==|q:"},
      {"   ", ""},
      {"# only a comment \"unclosed", ""},
      {"enter \"#Finish\" \"#Player\"", "enter|q:#Finish|q:#Player"},
  };
  for (auto& c : cases) {
    std::vector<Token> tokens;
    std::string error;
    ASSERT_TRUE(tokenize(c.line, tokens, error)) << c.line << ": " << error;
    EXPECT_EQ(joined(tokens), c.tokens) << c.line;
  }
}

// A quoted argument must fill its token, so text touching either quote mark is refused. In the
// fourth row the script holds a backslash followed by the letter n, and that pair is no escape. A
// line that ends right after a backslash is reported for the backslash and not for the missing
// quote.
TEST(Tokenize, RejectsBrokenQuoting) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"click \"/Canvas/Play", "not closed"},
      {"click \"/A\"b", "closing quote must end"},
      {"click a\"b\"", "quote inside an argument"},
      {"expect text /A == \"line\\nbreak\"", "backslash"},
      {"expect text /A == \"ends with \\", "backslash"},
  };
  for (auto& c : cases) {
    std::vector<Token> tokens;
    std::string error;
    EXPECT_FALSE(tokenize(c.line, tokens, error)) << c.line;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " gave: " << error;
  }
}

std::string shape(const Path& p) {
  // Indexed by the numeric value of p.start, so the order here has to match the order of the
  // Path::Start enumerators. An enumerator added there without an entry here mislabels the result
  // or reads past the end.
  const char* starts[] = {"root", "type", "name", "tag"};
  std::string s = std::string(starts[static_cast<int>(p.start)]) + "(" + p.startName + ")";
  for (auto& st : p.steps) {
    if (st.kind == PathStep::Kind::Child) s += " child(" + st.name + ")";
    else if (st.kind == PathStep::Kind::ChildAt) s += " at(" + std::to_string(st.index) + ")";
    else {
      s += " field(" + st.name;
      for (int i : st.indices) s += "[" + std::to_string(i) + "]";
      s += ")";
    }
  }
  if (!p.type.empty()) s += " :" + p.type;
  return s;
}

TEST(ParsePath, ReadsEveryForm) {
  struct Case {
    const char* text;
    const char* shape;
    // Expected true when the path ends in :Type or in a field, or is a *:Type start with nothing
    // behind it. A child step at the end leads back to an object, so *:QaProbe/Child and
    // /A.panel/Child expect false.
    bool component;
  } cases[] = {
      {"/Canvas/Play Button", "root(Canvas) child(Play Button)", false},
      {"/Canvas", "root(Canvas)", false},
      {"*:QaProbe", "type(QaProbe)", true},
      {"*:QaProbe.Hearts[0]", "type(QaProbe) field(Hearts[0])", true},
      {"*:QaProbe.title:Text", "type(QaProbe) field(title) :Text", true},
      {"?Panel/@2:Text", "name(Panel) at(2) :Text", true},
      {"?Game Manager", "name(Game Manager)", false},
      {"#Player/Wheel/@0", "tag(Player) child(Wheel) at(0)", false},
      {"?Logic.AllLevelsData[1][2].partner", "name(Logic) field(AllLevelsData[1][2]) field(partner)", true},
      {"*:QaProbe/Child", "type(QaProbe) child(Child)", false},
      {"/A.panel/Child", "root(A) field(panel) child(Child)", false},
  };
  for (auto& c : cases) {
    Path p;
    std::string error;
    ASSERT_TRUE(parsePath(c.text, p, error)) << c.text << ": " << error;
    EXPECT_EQ(shape(p), c.shape) << c.text;
    EXPECT_EQ(p.mayNameComponent(), c.component) << c.text;
    EXPECT_EQ(p.text, c.text);
  }
}

// Type names are looked up while the path is parsed, so *:NoSuchType fails although its form is
// right. The number after @ has to fill its step: /A/@1x is refused and not read as index 1.
// Nothing may follow a :Type, which rules out /A:Text/B.
TEST(ParsePath, RejectsMalformedPaths) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "empty"},
      {"Canvas/Play", "starts with"},
      {"*Canvas", "*:Type"},
      {"*:", "*:Type"},
      {"*:NoSuchType", "unknown component type \"NoSuchType\""},
      {"/A:NoSuchType", "unknown component type"},
      {"/A//B", "empty child name"},
      {"/", "name is missing"},
      {"?", "name is missing"},
      {"/A/@x", "/@N"},
      {"/A/@1x", "/@N"},
      {"/A.", "field name is missing"},
      {"/A.b[", "[N]"},
      {"/A.b[x]", "[N]"},
      {"/A.b]", "unexpected"},
      {"/A:Text/B", "must end the path"},
      {"/A:", "type name is missing"},
  };
  for (auto& c : cases) {
    Path p;
    std::string error;
    EXPECT_FALSE(parsePath(c.text, p, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "\"" << c.text << "\" gave: " << error;
  }
}

// Unlike the field step of a path, which carries its indices, a field path keeps each index as a
// step of its own with an empty name: AllLevelsData[3].LevelsTime gives three steps.
TEST(ParseFieldPath, GoesIntoRecordsAndLists) {
  struct Case {
    const char* text;
    const char* steps;  // empty: an error
  } cases[] = {
      {"AllLevelsData[3].LevelsTime", "AllLevelsData [3] LevelsTime"},
      {"Cp.length", "Cp length"},
      {"grid[1][2]", "grid [1] [2]"},
      {"hits", "hits"},
      {"3a", ""},
      {"a..b", ""},
      {"a[", ""},
      {"a.b]", ""},
      {".a", ""},
  };
  for (auto& c : cases) {
    FieldPath f;
    std::string error;
    bool ok = parseFieldPath(c.text, f, error);
    std::string s;
    for (auto& st : f) s += (s.empty() ? "" : " ") + (st.name.empty() ? "[" + std::to_string(st.index) + "]" : st.name);
    if (*c.steps) {
      ASSERT_TRUE(ok) << c.text << ": " << error;
      EXPECT_EQ(s, c.steps) << c.text;
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_FALSE(error.empty());
    }
  }
}

// Quotes win over the content: a quoted 5 or none stays a string. A bare token that is no number,
// flag or none becomes a string with word set, which tells a bare LevelComplete from a quoted one.
// inf and 0x10 count as words, though C's strtod would accept both as numbers. raw keeps the
// spelling, so +3 stays +3 there while the value shows 3.
TEST(ParseLiteral, ReadsNumbersFlagsNoneWordsAndText) {
  struct Case {
    Token token;
    const char* kind;
    const char* shown;
    bool word;
  } cases[] = {
      {{"5", false}, "int", "5", false},
      {{"-2", false}, "int", "-2", false},
      {{"+3", false}, "int", "3", false},
      {{"1.5", false}, "float", "1.5", false},
      {{".5", false}, "float", "0.5", false},
      {{"1e3", false}, "float", "1000", false},
      {{"true", false}, "bool", "true", false},
      {{"false", false}, "bool", "false", false},
      {{"none", false}, "none", "none", false},
      {{"LevelComplete", false}, "string", "\"LevelComplete\"", true},
      {{"inf", false}, "string", "\"inf\"", true},
      {{"0x10", false}, "string", "\"0x10\"", true},
      {{"5", true}, "string", "\"5\"", false},
      {{"none", true}, "string", "\"none\"", false},
  };
  for (auto& c : cases) {
    Literal l = parseLiteral(c.token);
    EXPECT_STREQ(l.value.kindName(), c.kind) << c.token.text;
    EXPECT_EQ(l.value.describe(), c.shown) << c.token.text;
    EXPECT_EQ(l.word, c.word) << c.token.text;
    EXPECT_EQ(l.raw, c.token.text);
  }
}

TEST(ParseScript, ReportsEachErrorWithItsLine) {
  struct Case {
    const char* source;
    const char* error;  // the first error, "FILE:LINE: ..." as a prefix and a part
  } cases[] = {
      {"boot\nclik /A", "t.qa:2: unknown command \"clik\""},
      {"click /A", "t.qa:1: click: the game is not running yet"},
      {"expect scene Menu", "t.qa:1: expect scene: the game is not running yet"},
      {"boot\nboot", "t.qa:2: boot: the game is already running"},
      {"restart", "t.qa:1: restart: the game is not running yet"},
      {"boot\nfresh", "t.qa:2: fresh: the store can only start empty before boot"},
      {"pref A 1.5", "t.qa:1: pref: \"1.5\" is not a 32-bit whole number"},
      {"pref A 3000000000", "t.qa:1: pref: \"3000000000\" is not a 32-bit"},
      {"preff A lots", "t.qa:1: preff: \"lots\" is not a number"},
      {"preff A 1e39", "t.qa:1: preff: \"1e39\" is out of range"},
      {"frametime 0", "t.qa:1: frametime: the frame time must be from 0.001"},
      {"frametime 1", "t.qa:1: frametime: the frame time must be from 0.001"},
      {"frametime 1e-300", "t.qa:1: frametime: the frame time must be from 0.001"},
      {"seed -1", "t.qa:1: seed:"},
      {"screen 1280", "t.qa:1: screen WIDTH HEIGHT"},
      {"screen 100 720", "t.qa:1: screen: expected a width from 320"},
      {"screen 1280 wide", "t.qa:1: screen: expected a width from 320"},
      {"boot\ntouch /A", "t.qa:2: touch PATH S"},
      {"online wifi", "t.qa:1: online: expected none, carrier or lan"},
      {"ads banner show", "t.qa:1: ads: expected fill, fail or silent"},
      {"ads banner fill load=x", "t.qa:1: ads: bad option \"load=x\""},
      {"ads banner fill reward=maybe", "t.qa:1: ads: bad option"},
      {"ads banner fill show=1e300", "t.qa:1: ads: bad option \"show=1e300\""},
      {"\"boot\"", "t.qa:1: a command is a bare word"},
      {"boot\n\n# note\nexpect text /A == \"x", "t.qa:4: a quoted argument is not closed"},
      {"boot\nexpect text /A = \"x\"", "t.qa:2: expect: \"=\" is not one of"},
      {"boot\nexpect value /A contains 3", "t.qa:2: expect: contains compares texts only"},
      {"boot\nexpect value /A == high", "t.qa:2: expect value: \"high\" is not a number"},
      {"boot\nexpect field /A hits == 1", "t.qa:2: expect: \"/A\" names an object; write PATH:Type"},
      {"boot\nexpect field /A:QaProbe nothing == 1", "t.qa:2: expect: QaProbe has no field \"nothing\""},
      {"boot\nexpect field *:QaProbe nothing == 1", "t.qa:2: expect: QaProbe has no field \"nothing\""},
      {"boot\nexpect field /A:QaProbe hits[ == 1", "t.qa:2: expect: bad field \"hits[\""},
      {"boot\nexpect enabled /A true", "t.qa:2: expect: \"/A\" names an object"},
      {"boot\nexpect active /A yes", "t.qa:2: expect: expected true or false, got \"yes\""},
      {"boot\nexpect sound /A loud", "t.qa:2: expect sound: expected playing, paused or stopped"},
      {"boot\nexpect logcount \"x\" == 1.5", "t.qa:2: expect logcount: \"1.5\" is not a whole number"},
      {"boot\nexpect scene", "t.qa:2: expect scene: usage: scene NAME"},
      {"boot\nexpect colour /A red", "t.qa:2: expect: unknown expectation \"colour\""},
      {"boot\nexpect ads banner visible maybe", "t.qa:2: expect ads: usage"},
      {"boot\nexpect pref A == x", "t.qa:2: expect pref: \"x\" is not a number"},
      {"boot\ncall /A:QaProbe Nope", "t.qa:2: call: QaProbe has no operation \"Nope\""},
      {"boot\ncall /A:QaProbe Hit 3", "t.qa:2: call: Hit takes no argument"},
      {"boot\ncall /A:QaProbe AddScore", "t.qa:2: call: AddScore needs an argument (int)"},
      {"boot\ncall /A Hit", "t.qa:2: call: a scene object has no operation \"Hit\""},
      {"boot\ncall /A:QaProbe ShowPanel Panel", "t.qa:2: bad path \"Panel\""},
      {"boot\nset /A:QaProbe hits", "t.qa:2: set: usage: set PATH:Type FIELD VALUE"},
      {"boot\nset /A hits 3", "t.qa:2: set: \"/A\" names an object"},
      {"boot\nkey hyper tap", "t.qa:2: key: unknown key \"hyper\""},
      {"boot\nkey escape press", "t.qa:2: key: expected down, up or tap"},
      {"boot\nhold gas 1", "t.qa:2: hold: expected throttle, brake, left or right"},
      {"boot\nhold throttle -1", "t.qa:2: hold: \"-1\" is not a number of seconds"},
      {"boot\nhold throttle 1e12", "t.qa:2: hold: \"1e12\" is not a number of seconds from 0 to 3600"},
      {"boot\nrun 1e308", "t.qa:2: run: \"1e308\" is not a number of seconds"},
      {"boot\nframes 99999999999", "t.qa:2: frames: \"99999999999\" is not a whole number from 0"},
      {"boot\nuntil scene Menu max 1e300", "t.qa:2: until: \"1e300\" is not a number of seconds"},
      {"boot\nshow /@-1", "t.qa:2: bad path \"/@-1\": a root is named"},
      {"boot\nshow /A/@-1", "t.qa:2: bad path \"/A/@-1\": write /@N"},
      {"boot\nuntil scene Menu max soon", "t.qa:2: until: \"soon\" is not a number of seconds"},
      {"boot\nuntil max 3", "t.qa:2: until: usage"},
      {"boot\nplace /A 1 2", "t.qa:2: place: usage: place PATH X Y Z [YAW]"},
      {"boot\nplace /A 1 two 3", "t.qa:2: place: \"two\" is not a number"},
      {"boot\ntoggle /A yes", "t.qa:2: toggle: expected on or off"},
      {"boot\ntimescale -1", "t.qa:2: timescale: the time scale must be from 0 to 100"},
      {"boot\ntimescale 1e9", "t.qa:2: timescale: the time scale must be from 0 to 100"},
      {"boot\nplace /A 1 1e39 3", "t.qa:2: place: \"1e39\" is out of range"},
      {"boot\nshow /A:QaProbe nothing", "t.qa:2: show: QaProbe has no field \"nothing\""},
      {"boot\nclick Canvas", "t.qa:2: bad path \"Canvas\": a path starts with"},
      {"boot\nrun", "t.qa:2: run: usage: run S"},
  };
  for (auto& c : cases) {
    Script s;
    std::vector<std::string> errors;
    EXPECT_FALSE(parseScript("t.qa", c.source, s, errors)) << c.source;
    ASSERT_FALSE(errors.empty()) << c.source;
    const std::string want = c.error;
    // Cuts after the first colon that has a space behind it. In "t.qa:2: boot: ..." the colon
    // before the 2 has none, so where becomes "t.qa:2: ", 8 characters long. The message has to
    // start with that, as rfind from position 0 can match nowhere else, while the remaining text
    // may stand anywhere in it.
    const std::string where = want.substr(0, want.find(": ") + 2);
    EXPECT_EQ(errors[0].rfind(where, 0), 0u) << c.source << " gave: " << errors[0];
    EXPECT_NE(errors[0].find(want.substr(where.size())), std::string::npos) << c.source << " gave: " << errors[0];
  }
}

TEST(ParseScript, ListsEveryBadLineAndNoCascadeAfterABadBoot) {
  Script s;
  std::vector<std::string> errors;
  EXPECT_FALSE(parseScript("t.qa", "clik\nboot Menu extra\nframes 3\n# fine\nfoo\nframes x", s, errors));
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].rfind("t.qa:1: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("t.qa:2: boot: usage", 0), 0u);
  EXPECT_EQ(errors[2].rfind("t.qa:5: ", 0), 0u);
  EXPECT_EQ(errors[3].rfind("t.qa:6: ", 0), 0u);
}

// Editors that save with a byte-order mark: the first command still reads as itself.
TEST(ParseScript, SkipsAByteOrderMark) {
  Script s;
  std::vector<std::string> errors;
  // The literal is split after \xBF because a hex escape takes in as many hex digits as follow,
  // and the f of fresh is one. In one piece it would be read as \xBFf, too large for a char.
  ASSERT_TRUE(parseScript("t.qa", "\xEF\xBB\xBF" "fresh\nboot", s, errors)) << errors[0];
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].kind, CommandKind::Fresh);
  EXPECT_EQ(s.commands[0].line, 1);
}

// Each of the nine lines holds a command, so commands[i] comes from source line i + 1. A line
// added in the middle shifts the indices used below.
TEST(ParseScript, BuildsCommandsFromValidLines) {
  const char* source =
      "expect pref Coins >= 10   # before boot is fine\n"
      "boot Menu\n"
      "until field ?MenuLogic:QaProbe AllLevelsData[1].mood == LevelComplete max 2.5\n"
      "call ?MenuLogic:QaProbe SetLabel \"a b\"\n"
      "place \"#Player\" 1 2 3 90\n"
      "key space tap\n"
      "hold brake 0.5\n"
      "online none\n"
      "expect text /Canvas/Title contains \"Moto\"\n";
  Script s;
  std::vector<std::string> errors;
  ASSERT_TRUE(parseScript("ok.qa", source, s, errors)) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(s.commands.size(), 9u);

  const Command& pref = s.commands[0];
  EXPECT_EQ(pref.kind, CommandKind::Expect);
  EXPECT_EQ(pref.expect.kind, ExpectKind::Pref);
  EXPECT_EQ(pref.expect.op, CompareOp::Ge);
  EXPECT_EQ(pref.expect.value.value.asInt(), 10);

  EXPECT_EQ(s.commands[1].kind, CommandKind::Boot);
  EXPECT_EQ(s.commands[1].name, "Menu");

  // The line is taken apart: max 2.5 goes into maxSeconds, and expect.text keeps the condition
  // without until and the max part. The three field steps are AllLevelsData, [1] and mood.
  const Command& until = s.commands[2];
  EXPECT_EQ(until.line, 3);
  EXPECT_DOUBLE_EQ(until.maxSeconds, 2.5);
  EXPECT_EQ(until.expect.kind, ExpectKind::Field);
  EXPECT_EQ(until.expect.text, "field ?MenuLogic:QaProbe AllLevelsData[1].mood == LevelComplete");
  EXPECT_EQ(until.expect.field.size(), 3u);
  EXPECT_TRUE(until.expect.value.word);

  const Command& call = s.commands[3];
  ASSERT_TRUE(call.arg.has_value());
  EXPECT_EQ(call.arg->value.asString(), "a b");
  EXPECT_TRUE(call.arg->quoted);

  // The script quotes #Player because a bare # would begin a comment; the path still starts as a
  // tag, since the quotes are not part of the token's text. The fourth number is the optional yaw.
  const Command& place = s.commands[4];
  EXPECT_EQ(place.path.start, Path::Start::Tag);
  EXPECT_EQ(place.position, (Vec3{1, 2, 3}));
  ASSERT_TRUE(place.yaw.has_value());
  EXPECT_FLOAT_EQ(*place.yaw, 90);

  EXPECT_EQ(s.commands[5].key, KeyCode::Space);
  EXPECT_EQ(s.commands[5].keyAction, KeyAction::Tap);
  EXPECT_EQ(s.commands[6].control, VehicleControl::Brake);
  EXPECT_DOUBLE_EQ(s.commands[6].number, 0.5);
  EXPECT_EQ(s.commands[7].reachability, NetworkReachability::NotReachable);
  EXPECT_EQ(s.commands[8].expect.text, "text /Canvas/Title contains \"Moto\"");
}


// The reference a tester reads and the language the parser reads are one list.
TEST(Reference, ListsEveryCommandAndExpectationAsTheParserReadsThem) {
  std::ifstream in(std::string(MS_SOURCE_DIR) + "/docs/qa-scripts.md");
  ASSERT_TRUE(in) << "docs/qa-scripts.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const size_t expectations = doc.find("## Expectations");
  ASSERT_NE(expectations, std::string::npos);
  const std::string commandPart = doc.substr(0, expectations), expectationPart = doc.substr(expectations);

  // What the reference shows in backticks, split into the forms of each row.
  auto forms = [](const LanguageRow& row, bool inTable) {
    std::vector<std::string> out;
    std::string usage = row.usage;
    // Splits at each ", or ", which is 5 characters long: "A, or B, or C" stores A and B here and
    // leaves C for the push_back below. A usage without that separator passes through whole.
    for (size_t at; (at = usage.find(", or ")) != std::string::npos; usage = usage.substr(at + 5))
      out.push_back(usage.substr(0, at));
    out.push_back(usage);
    if (inTable)  // a table cell escapes its bars
      for (std::string& f : out) f = std::regex_replace(f, std::regex("\\|"), "\\|");
    return out;
  };
  // The closing backtick makes the match exact, so a form "run" is not satisfied by a longer "run
  // S". Expectation forms are searched in the second part alone, so text in the command part
  // cannot stand in for them.
  for (const LanguageRow& row : commandReference())
    for (const std::string& f : forms(row, true))
      EXPECT_NE(doc.find("`" + f + "`"), std::string::npos) << "the reference lacks `" << f << "`";
  for (const LanguageRow& row : expectationReference())
    for (const std::string& f : forms(row, false))
      EXPECT_NE(expectationPart.find("`" + f + "`"), std::string::npos) << "the reference lacks `" << f << "`";

  // And it shows nothing the parser does not read.
  auto names = [](const std::vector<LanguageRow>& rows) {
    std::set<std::string> out;
    for (const LanguageRow& r : rows) out.insert(r.name);
    return out;
  };
  const std::set<std::string> commands = names(commandReference()), kinds = names(expectationReference());
  // Both patterns capture a lower-case word from an opening backtick up to a space or the closing
  // one. The command pattern also wants a table bar or a comma before it, so a backticked word
  // right after another word is passed over. Its word is group 2, the other's group 1.
  const std::regex commandCell("(\\| |, )`([a-z]+)[ `]"), expectationWord("`([a-z]+)[ `]");
  for (std::sregex_iterator m(commandPart.begin(), commandPart.end(), commandCell), end; m != end; ++m)
    EXPECT_TRUE(commands.count((*m)[2])) << "the reference lists an unknown command \"" << (*m)[2] << "\"";
  // Words in backticks from the "OP is" line on are not taken for expectation names. Without that
  // line listEnd is npos and substr returns the whole part.
  const size_t listEnd = expectationPart.find("\nOP is");
  // Needs a name of its own: the regex iterator points into this string during the loop, so a
  // temporary would leave it dangling.
  const std::string list = expectationPart.substr(0, listEnd);
  for (std::sregex_iterator m(list.begin(), list.end(), expectationWord), end; m != end; ++m) {
    if ((*m)[1] == "expect") continue;
    EXPECT_TRUE(kinds.count((*m)[1])) << "the reference lists an unknown expectation \"" << (*m)[1] << "\"";
  }
}

}  // namespace
}  // namespace engine::qa
