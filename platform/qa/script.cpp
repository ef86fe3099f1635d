/*
 * Turns the text of a QA script into a list of checked commands, so that a typo is reported with
 * its line before anything is played. parseScript cuts the source into lines, tokenize splits a
 * line into arguments, and the Parser looks the first word up in a table of commands, checks
 * argument count and running game there, and calls the row's member function to fill a Command.
 * `expect` and `until` go through a second table in the same way. The Parser is kept for the whole
 * script because it remembers whether an earlier line booted the game, so lines must be fed to it
 * in order. The same tables feed the language reference and needsGame, which keeps those in step
 * with what is parsed.
 */
#include "platform/qa/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/reflect.h"

namespace engine::qa {
namespace {

// The carriage return counts as blank, so a script saved with Windows line ends parses the same:
// parseScript cuts at the newline and leaves the '\r' at the end of the line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// Plain ASCII ranges instead of isalpha, which depends on the locale and is undefined for negative
// char values, such as bytes of UTF-8 text can be.
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an identifier at `i`; empty when there is none.
std::string identifier(const std::string& s, size_t& i) {
  size_t start = i;
  // The first character has its own test because a digit may follow but not lead: "2x" gives an
  // empty result and leaves `i` where it was, which callers take as a missing name.
  if (i < s.size() && isIdentStart(s[i]))
    while (i < s.size() && isIdentChar(s[i])) ++i;
  return s.substr(start, i - start);
}

// Reads an object name: everything up to the next `/`, `.` or `:`.
std::string objectName(const std::string& s, size_t& i) {
  // Object names are looser than identifiers: spaces, digits and brackets are part of the name, so
  // "Wheel [2]" is one name here, while after a `.` the brackets would be a slot.
  size_t start = i;
  while (i < s.size() && s[i] != '/' && s[i] != '.' && s[i] != ':') ++i;
  return s.substr(start, i - start);
}

// Reads an unsigned whole number at `i` and leaves `i` on the first character after the digits.
// What follows is the caller's to check. On failure `i` may already have moved, so callers give up
// instead of trying again.
bool number(const std::string& s, size_t& i, int& out) {
  size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  // At most nine digits: 999999999 still fits a 32-bit int, so the atoi below cannot overflow.
  if (i == start || i - start > 9) return false;
  out = std::atoi(s.substr(start, i - start).c_str());
  return true;
}

// "[i]" slots after a field name.
bool slots(const std::string& s, size_t& i, std::vector<int>& out, std::string& error) {
  // No slot at all is fine and returns true with nothing added; "[1][2]" appends 1 and then 2.
  while (i < s.size() && s[i] == '[') {
    ++i;
    int n = 0;
    // The bounds test comes before the look at s[i], so an unclosed "[3" is an error and not a
    // read past the end. "[]" and "[-1]" fail in number(), which takes digits only.
    if (!number(s, i, n) || i >= s.size() || s[i] != ']') {
      error = "a list slot is written [N] with N a whole number";
      return false;
    }
    ++i;
    out.push_back(n);
  }
  return true;
}

// Looks the type up while parsing, so component types must be in the global registry before a
// script is parsed, or their names are refused.
bool knownType(const std::string& type, std::string& error) {
  if (Registry::global().find(type)) return true;
  error = "unknown component type \"" + type + "\"";
  return false;
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char c = s[0];
  // Tests the first character because the set below also lets 'e' through.
  if (!isDigit(c) && c != '-' && c != '+' && c != '.') return false;
  // Decimal only: strtod would also take hexadecimal and "infinity".
  if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole text must be used up, which refuses "1-2" and "1e", and the result must be finite,
  // which refuses "1e999".
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Bounds of a script's numbers: every time fits a frame count many times over, and a
// typo of a few zeros is an error, not a run that never ends.
constexpr double kMostSeconds = 3600;
// At this frame time the longest span a script can give, 3600 s, comes to 3,600,000 frames, which
// an int holds with ease.
constexpr double kLeastFrameTime = 0.001;
constexpr int64_t kMostFrames = 1000000;
constexpr double kMostTimeScale = 100;

bool parseInteger(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  // from_chars takes a leading minus but no plus, so the plus is stepped over here.
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), out);
  // Both tests are needed: the error code catches no digits and values beyond 64 bits, the end
  // pointer catches trailing text such as "12x" or "1.5".
  return ec == std::errc() && p == s.data() + s.size();
}

// ---------------------------------------------------------------- commands

class Parser {
 public:
  // Keeps references to both arguments, so the file name and the error list must outlive the
  // parser.
  Parser(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  // Needs at least one token; parseScript skips empty lines before it calls. The command joins the
  // script only when its parse succeeds, so a half-filled one is dropped and the error list tells
  // why.
  void line(int number, const std::vector<Token>& tokens, Script& out) {
    line_ = number;
    Command c;
    c.line = number;
    c.word = tokens[0].text;
    args_ = std::vector<Token>(tokens.begin() + 1, tokens.end());
    if (tokens[0].quoted) {
      fail("a command is a bare word, not a quoted string");
      return;
    }
    if (command(c)) out.commands.push_back(std::move(c));
  }

 private:
  // Returns false so that a parse can record the message and stop in one statement. The first
  // error in a line ends that line, and later lines are still parsed.
  bool fail(const std::string& message) {
    errors_.push_back(file_ + ":" + std::to_string(line_) + ": " + message);
    return false;
  }

  // Both bounds are included. Parse functions index args_ without further tests up to the minimum
  // that was checked here.
  bool count(const Command& c, size_t lo, size_t hi, const char* usage) {
    if (args_.size() >= lo && args_.size() <= hi) return true;
    return fail(c.word + ": usage: " + usage);
  }

  // A check on the order of the script's lines, made before anything runs: booted_ says that a
  // launch line came earlier, not that an engine exists now.
  bool needsRun(const Command& c) {
    if (booted_) return true;
    return fail(c.word + ": the game is not running yet (boot first)");
  }

  // Puts parsePath's reason behind the offending text. The token's quotes are not looked at, so a
  // path with spaces in it can be quoted.
  bool path(const Token& t, Path& out) {
    std::string error;
    if (!parsePath(t.text, out, error)) return fail("bad path \"" + t.text + "\": " + error);
    return true;
  }

  // A path that names a component: PATH:Type, `*:Type`, or a reference field.
  bool componentPath(const Command& c, const Token& t, Path& out) {
    if (!path(t, out)) return false;
    if (out.mayNameComponent()) return true;
    return fail(c.word + ": \"" + t.text + "\" names an object; write PATH:Type for one of its components");
  }

  // The component type a path is known to end on, or null when the text alone does not tell.
  // "*:Car" gives Car, but "*:Car.body" ends on a field whose target is not looked up here, so it
  // gives null.
  const TypeInfo* typeOf(const Path& p) {
    if (!p.type.empty()) return Registry::global().find(p.type);
    if (p.start == Path::Start::Type && p.steps.empty()) return Registry::global().find(p.startName);
    return nullptr;
  }

  bool field(const Command& c, const Token& t, const Path& on, FieldPath& out) {
    std::string error;
    if (!parseFieldPath(t.text, out, error)) return fail(c.word + ": bad field \"" + t.text + "\": " + error);
    // Only the first name is checked, and only when the path tells its type; otherwise a wrong
    // field name passes the parse. out[0] exists because a successful parseFieldPath puts the
    // leading name in first.
    if (const TypeInfo* info = typeOf(on); info && !info->field(out[0].name))
      return fail(c.word + ": " + info->name + " has no field \"" + out[0].name + "\"");
    return true;
  }

  // Both ends are allowed, so 0 passes. The limit in the message is written out by hand and must
  // change together with kMostSeconds.
  bool seconds(const Command& c, const Token& t, double& out) {
    if (parseNumber(t.text, out) && out >= 0 && out <= kMostSeconds) return true;
    return fail(c.word + ": \"" + t.text + "\" is not a number of seconds from 0 to 3600");
  }

  // Every such argument ends up in a float.
  bool numberArg(const Command& c, const Token& t, double& out) {
    if (!parseNumber(t.text, out)) return fail(c.word + ": \"" + t.text + "\" is not a number");
    // Converting a double beyond the float range to float is undefined, so such a value is refused
    // before a cast like those in parsePlace.
    if (std::abs(out) <= std::numeric_limits<float>::max()) return true;
    return fail(c.word + ": \"" + t.text + "\" is out of range");
  }

  // The two words are the caller's, such as on/off or true/false, and `yes` is the one that sets
  // the flag. Any other text is an error and leaves `out` alone.
  bool flagArg(const Command& c, const Token& t, const char* yes, const char* no, bool& out) {
    if (t.text == yes || t.text == no) {
      out = t.text == yes;
      return true;
    }
    return fail(c.word + ": expected " + yes + " or " + no + ", got \"" + t.text + "\"");
  }

  // `text` tells whether the compared thing may be a text; without it `contains` is refused. A
  // quoted "==" is refused too, since an operator is a bare word.
  bool op(const Command& c, const Token& t, CompareOp& out, bool text) {
    auto o = compareOpFromText(t.text);
    if (!o || t.quoted) return fail(c.word + ": \"" + t.text + "\" is not one of == != < <= > >= contains");
    if (*o == CompareOp::Contains && !text) return fail(c.word + ": contains compares texts only");
    out = *o;
    return true;
  }

  // ---- the commands, one parse a row; counts and the running game are checked first

  bool parseFresh(Command&) {
    if (booted_) return fail("fresh: the store can only start empty before boot");
    return true;
  }
  bool parsePref(Command& c) {
    c.name = args_[0].text;
    // Parsed as 64 bits and then narrowed, so 2147483648 gets this message and does not wrap to a
    // negative number.
    if (!parseInteger(args_[1].text, c.integer) || c.integer < std::numeric_limits<int32_t>::min() ||
        c.integer > std::numeric_limits<int32_t>::max())
      return fail("pref: \"" + args_[1].text + "\" is not a 32-bit whole number (preff stores floats)");
    return true;
  }
  bool parsePrefFloat(Command& c) {
    c.name = args_[0].text;
    return numberArg(c, args_[1], c.number);
  }
  bool parseOnline(Command& c) {
    const std::string& a = args_[0].text;
    if (a == "none") c.reachability = NetworkReachability::NotReachable;
    else if (a == "carrier") c.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    else if (a == "lan") c.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    else return fail("online: expected none, carrier or lan, got \"" + a + "\"");
    return true;
  }
  bool parseSeed(Command& c) {
    if (!parseInteger(args_[0].text, c.integer) || c.integer < 0)
      return fail("seed: \"" + args_[0].text + "\" is not a whole number of 0 or more");
    return true;
  }
  bool parseFrameTime(Command& c) {
    // seconds() lets 0 and up to 3600 through; the tighter range below then rules out a frame that
    // takes no time.
    if (!seconds(c, args_[0], c.number)) return false;
    // Above a third of a second the engine clamps scaled time, and the run would drift.
    if (c.number < kLeastFrameTime || c.number > 1.0 / 3.0)
      return fail("frametime: the frame time must be from 0.001 to 0.333 s");
    return true;
  }
  bool parseScreen(Command& c) {
    int64_t h = 0;
    if (!parseInteger(args_[0].text, c.integer) || !parseInteger(args_[1].text, h) || c.integer < 320 || h < 240 ||
        c.integer > 7680 || h > 4320)
      return fail("screen: expected a width from 320 to 7680 and a height from 240 to 4320 in pixels");
    // The command has one integer and one floating number to spare, so the width travels in
    // `integer` and the height in `number`. A height of at most 4320 is exact in a double.
    c.number = static_cast<double>(h);
    return true;
  }
  // Serves both boot and restart, told apart by the kind that command() set from the table row.
  // The table gives them no upper argument count, so the count is checked here, after booted_ is
  // set; a count error in command() would return first, and each later line that needs the game
  // would then fail as well.
  bool parseLaunch(Command& c) {
    const bool boot = c.kind == CommandKind::Boot;
    // Later lines are checked as running even when this one is wrong.
    const bool wasRunning = booted_;
    booted_ = true;
    if (boot && wasRunning) return fail("boot: the game is already running (restart launches it again)");
    if (!boot && !wasRunning) return fail("restart: the game is not running yet (boot first)");
    if (!count(c, 0, 1, boot ? "boot [SCENE]" : "restart [SCENE]")) return false;
    if (!args_.empty()) c.name = args_[0].text;
    return true;
  }
  bool parseName(Command& c) {
    c.name = args_[0].text;
    return true;
  }
  bool parseSeconds(Command& c) { return seconds(c, args_[0], c.number); }
  bool parseFrames(Command& c) {
    if (!parseInteger(args_[0].text, c.integer) || c.integer < 0 || c.integer > kMostFrames)
      return fail("frames: \"" + args_[0].text + "\" is not a whole number from 0 to 1000000");
    return true;
  }
  bool parseUntil(Command& c) {
    // Takes a trailing limit off before the expectation is parsed. `until scene Menu max 5` has
    // four arguments, the second to last is max, so maxSeconds becomes 5 and `scene Menu` remains.
    // A quoted "max" is an ordinary text and is not taken for the limit.
    if (args_.size() >= 2 && !args_[args_.size() - 2].quoted && args_[args_.size() - 2].text == "max") {
      if (!seconds(c, args_.back(), c.maxSeconds)) return false;
      // args_ itself is shortened because expectation() reads it, both for its argument count and
      // for the text it stores.
      args_.resize(args_.size() - 2);
    }
    if (args_.empty()) return fail("until: usage: until EXPECTATION [max S]");
    return expectation(c);
  }
  bool parseExpect(Command& c) {
    if (args_.empty()) return fail("expect: usage: expect EXPECTATION");
    return expectation(c);
  }
  bool parseTarget(Command& c) { return path(args_[0], c.path); }
  bool parseToggle(Command& c) { return path(args_[0], c.path) && flagArg(c, args_[1], "on", "off", c.flag); }
  bool parseSlide(Command& c) { return path(args_[0], c.path) && numberArg(c, args_[1], c.number); }
  bool parseSet(Command& c) {
    // The path is parsed first because field() uses its type to check the name.
    if (!componentPath(c, args_[0], c.path) || !field(c, args_[1], c.path, c.field)) return false;
    c.fieldText = args_[1].text;
    // The literal is not compared with the field's type here; only the field's name is checked.
    c.arg = parseLiteral(args_[2]);
    return true;
  }
  bool parseKey(Command& c) {
    auto key = keyFromName(args_[0].text);
    if (!key) return fail("key: unknown key \"" + args_[0].text + "\"");
    c.key = *key;
    const std::string& a = args_[1].text;
    if (a == "down") c.keyAction = KeyAction::Down;
    else if (a == "up") c.keyAction = KeyAction::Up;
    else if (a == "tap") c.keyAction = KeyAction::Tap;
    else return fail("key: expected down, up or tap, got \"" + a + "\"");
    return true;
  }
  bool parseHold(Command& c) {
    auto control = vehicleControlFromName(args_[0].text);
    if (!control) return fail("hold: expected throttle, brake, left or right, got \"" + args_[0].text + "\"");
    c.control = *control;
    return seconds(c, args_[1], c.number);
  }
  bool parseTouch(Command& c) { return path(args_[0], c.path) && seconds(c, args_[1], c.number); }
  bool parseEnter(Command& c) { return path(args_[0], c.path) && path(args_[1], c.other); }
  bool parsePlace(Command& c) {
    if (!path(args_[0], c.path)) return false;
    // The table allows four or five arguments, so after the path there are three or four numbers
    // and v[3] is the last slot that can be written.
    double v[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < args_.size(); ++i)
      if (!numberArg(c, args_[i], v[i - 1])) return false;
    c.position = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    // Yaw is stored only when it was written, so a command without it keeps the member's initial
    // value and not a 0 made up here.
    if (args_.size() == 5) c.yaw = static_cast<float>(v[3]);
    return true;
  }
  bool parseTimeScale(Command& c) {
    if (!numberArg(c, args_[0], c.number)) return false;
    // A scale of 0 is accepted; negative ones are not.
    if (c.number < 0 || c.number > kMostTimeScale) return fail("timescale: the time scale must be from 0 to 100");
    return true;
  }
  bool parseShow(Command& c) {
    if (!path(args_[0], c.path)) return false;
    if (args_.size() == 2) {
      if (!field(c, args_[1], c.path, c.field)) return false;
      c.fieldText = args_[1].text;
    }
    return true;
  }

  bool parseAds(Command& c) {
    const std::string& b = args_[1].text;
    if (b != "fill" && b != "fail" && b != "silent")
      return fail("ads: expected fill, fail or silent, got \"" + b + "\"");
    c.name = args_[0].text;  // a format name, or else an ad unit identifier
    c.ads.answer = b == "fill" ? ads::Answer::Fill : b == "fail" ? ads::Answer::Fail : ads::Answer::Silent;
    // Options come in any order, and a repeated one overrides the earlier: `load=1 load=2` ends
    // with 2.
    for (size_t i = 2; i < args_.size(); ++i) {
      const std::string& a = args_[i].text;
      size_t eq = a.find('=');
      // Without an '=' the whole word becomes the key and the value is empty, which fails the test
      // below for every key, so a bare `load` is a bad option.
      std::string key = a.substr(0, eq), val = eq == std::string::npos ? "" : a.substr(eq + 1);
      double s = 0;
      bool ok = (key == "load" || key == "show" || key == "cap") ? parseNumber(val, s) && s >= 0 && s <= kMostSeconds
                : key == "reward"                ? val == "yes" || val == "no"
                : key == "close"                 ? val == "auto" || val == "manual"
                                                 : false;
      if (!ok) return fail("ads: bad option \"" + a + "\" (load=S, show=S, reward=yes|no, close=auto|manual, cap=S)");
      // A cap is kept on the command in adsCap, apart from the answer's other settings, and needs
      // a target that is a known format name.
      if (key == "cap" && !ads::formatFromName(c.name)) return fail("ads: cap= is set per format, not per ad unit");
      if (key == "load") c.ads.loadSeconds = s;
      if (key == "show") c.ads.showSeconds = s;
      if (key == "reward") c.ads.reward = val == "yes";
      if (key == "close") c.ads.manualClose = val == "manual";
      if (key == "cap") c.adsCap = s;
    }
    return true;
  }

  // Checks as much as the path tells. With a known type the operation must be one of that type's;
  // a path that names an object must use a scene object's operation. A path ending in a field may
  // name a component of a type not known here, so `info` stays null and the checks below are
  // skipped.
  bool parseCall(Command& c) {
    if (!path(args_[0], c.path)) return false;
    c.name = args_[1].text;
    if (args_.size() == 3) c.arg = parseLiteral(args_[2]);
    const OpInfo* info = nullptr;
    if (const TypeInfo* t = typeOf(c.path)) {
      info = t->op(c.name);
      if (!info) return fail("call: " + t->name + " has no operation \"" + c.name + "\"");
    } else if (!c.path.mayNameComponent()) {
      for (auto& o : gameObjectOps())
        if (o.name == c.name) info = &o;
      if (!info) return fail("call: a scene object has no operation \"" + c.name + "\"; write PATH:Type for a component's");
    }
    if (info && info->argType.empty() && c.arg) return fail("call: " + c.name + " takes no argument");
    if (info && !info->argType.empty() && !c.arg)
      return fail("call: " + c.name + " needs an argument (" + info->argType + ")");
    // An object argument is itself a path. It is parsed into a throwaway only to report a bad one
    // now, since the command keeps the literal. A null value, written `none`, is let through
    // without being read as a path.
    if (info && info->argType == "object" && c.arg && !c.arg->value.isNull()) {
      Path p;
      if (!path(args_[2], p)) return false;
    }
    return true;
  }

  // The order matters: the row gives the kind that parseLaunch reads, the count makes the indexing
  // in the parse functions valid, and the running game is checked before the arguments are looked
  // at.
  bool command(Command& c) {
    const CommandRow* row = findCommand(c.word);
    if (!row) return fail("unknown command \"" + c.word + "\"");
    c.kind = row->kind;
    if (!count(c, row->minArgs, row->maxArgs, row->usage)) return false;
    if (row->needsGame && !needsRun(c)) return false;
    return (this->*row->parse)(c);
  }

  // ---- the expectations, shared by `expect` and `until`

  bool expectation(Command& c) {
    Expectation& e = c.expect;
    const std::string kind = args_[0].text;
    std::vector<Token> a(args_.begin() + 1, args_.end());
    // Rebuilds the expectation as one line of text from its tokens, with quotes put back where
    // they were. For `until` this happens after the limit was taken off, so "max 5" is not part of
    // it.
    for (size_t i = 0; i < args_.size(); ++i) {
      if (i) e.text += ' ';
      e.text += args_[i].quoted ? quote(args_[i].text) : args_[i].text;
    }
    const ExpectationRow* row = findExpectation(kind);
    if (!row) return fail(c.word + ": unknown expectation \"" + kind + "\"");
    e.kind = row->kind;
    // A row with -1 leaves the count to its own parse function, which must then test the size
    // before it indexes.
    if (row->args >= 0 && a.size() != static_cast<size_t>(row->args))
      return fail(c.word + " " + kind + ": usage: " + row->usage);
    // `expect` may stand before boot as a command, so the need for a running game is decided here,
    // by the expectation. `until` has been checked by its own row already.
    if (row->needsGame && !booted_) return fail(c.word + " " + kind + ": the game is not running yet (boot first)");
    return (this->*row->parse)(c, a);
  }

  bool expectName(Command& c, const std::vector<Token>& a) {
    c.expect.name = a[0].text;
    return true;
  }
  bool expectObjectFlag(Command& c, const std::vector<Token>& a) {
    return path(a[0], c.expect.path) && flagArg(c, a[1], "true", "false", c.expect.flag);
  }
  bool expectComponentFlag(Command& c, const std::vector<Token>& a) {
    return componentPath(c, a[0], c.expect.path) && flagArg(c, a[1], "true", "false", c.expect.flag);
  }
  bool expectToggle(Command& c, const std::vector<Token>& a) {
    return path(a[0], c.expect.path) && flagArg(c, a[1], "on", "off", c.expect.flag);
  }
  // PATH OP VALUE, a text or a number.
  bool compared(Command& c, const std::vector<Token>& a, bool text) {
    Expectation& e = c.expect;
    if (!path(a[0], e.path) || !op(c, a[1], e.op, text)) return false;
    e.value = parseLiteral(a[2]);
    // A quoted number is a text, so `value ?Volume == "5"` is refused while a bare 5 passes.
    if (!text && !e.value.value.isNumber())
      return fail(c.word + " " + args_[0].text + ": \"" + a[2].text + "\" is not a number");
    return true;
  }
  bool expectText(Command& c, const std::vector<Token>& a) { return compared(c, a, true); }
  bool expectNumber(Command& c, const std::vector<Token>& a) { return compared(c, a, false); }
  // OP VALUE of something the run has one of, or of the thing named before them.
  bool scalar(Command& c, const Token& opToken, const Token& valueToken, bool whole) {
    Expectation& e = c.expect;
    if (!op(c, opToken, e.op, false)) return false;
    e.value = parseLiteral(valueToken);
    // A whole number must have been written as one: parseLiteral makes 2 an integer and 2.0 a
    // floating number, so `vibrations == 2.0` is refused.
    if (!e.value.value.isNumber() || (whole && !e.value.value.isInt()))
      return fail(c.word + " " + args_[0].text + ": \"" + valueToken.text + "\" is not a " +
                  (whole ? "whole number" : "number"));
    return true;
  }
  // A name followed by an operator and a number, as in `pref coins >= 100`; the last two go
  // through scalar().
  bool named(Command& c, const std::vector<Token>& a, bool whole) {
    c.expect.name = a[0].text;
    return scalar(c, a[1], a[2], whole);
  }
  bool expectScalar(Command& c, const std::vector<Token>& a) { return scalar(c, a[0], a[1], false); }
  bool expectCount(Command& c, const std::vector<Token>& a) { return scalar(c, a[0], a[1], true); }
  bool expectPref(Command& c, const std::vector<Token>& a) { return named(c, a, false); }
  bool expectField(Command& c, const std::vector<Token>& a) {
    Expectation& e = c.expect;
    // Here `contains` is allowed whatever the field holds, since the field's type is not looked
    // at.
    if (!componentPath(c, a[0], e.path) || !field(c, a[1], e.path, e.field) || !op(c, a[2], e.op, true)) return false;
    e.fieldText = a[1].text;
    e.value = parseLiteral(a[3]);
    return true;
  }
  bool expectLogCount(Command& c, const std::vector<Token>& a) { return named(c, a, true); }
  bool expectSound(Command& c, const std::vector<Token>& a) {
    Expectation& e = c.expect;
    if (!path(a[0], e.path)) return false;
    e.name = a[1].text;
    if (e.name != "playing" && e.name != "paused" && e.name != "stopped")
      return fail(c.word + " sound: expected playing, paused or stopped, got \"" + e.name + "\"");
    return true;
  }
  bool expectLayout(Command& c, const std::vector<Token>& a) {
    // The table does not count the arguments of layout, so the empty case is tested before a[0] is
    // read.
    if (a.empty() || a[0].text != "clean") return fail(c.word + " layout: usage: " + findExpectation("layout")->usage);
    for (size_t i = 1; i < a.size(); ++i)
      if (!path(a[i], c.expect.sliding.emplace_back())) return false;
    return true;
  }
  bool expectAds(Command& c, const std::vector<Token>& a) {
    Expectation& e = c.expect;
    // Two forms share this word, told apart by count and second argument: `ads banner visible
    // true` has three, `ads banner shown == 1` has four. Only banner and mrec have the visible
    // form.
    bool shown = a.size() == 4 && a[1].text == "shown" && compareOpFromText(a[2].text) &&
                 parseLiteral(a[3]).value.isInt();
    bool visible = a.size() == 3 && (a[0].text == "banner" || a[0].text == "mrec") && a[1].text == "visible" &&
                   (a[2].text == "true" || a[2].text == "false");
    if (!shown && !visible) return fail(c.word + " ads: usage: " + findExpectation("ads")->usage);
    e.name = a[0].text;
    if (!ads::formatFromName(e.name)) return fail(c.word + " ads: unknown format \"" + e.name + "\"");
    // Keeps "shown" or "visible", which says whether `op` and `value` or `flag` was filled.
    e.fieldText = a[1].text;
    if (shown) {
      e.op = *compareOpFromText(a[2].text);
      e.value = parseLiteral(a[3]);
    } else {
      e.flag = a[2].text == "true";
    }
    return true;
  }

 public:
  // One command of the language. The row types and tables are public because the reference
  // functions and needsGame outside the class read them; the parse pointers lead to private
  // members, which is allowed because the tables are built inside member functions.
  struct CommandRow {
    const char* name;
    const char* usage;
    CommandKind kind;
    size_t minArgs, maxArgs;
    bool needsGame;
    bool (Parser::*parse)(Command&);
  };
  struct ExpectationRow {
    const char* name;
    const char* usage;
    ExpectKind kind;
    int args;  // -1: the parse counts them
    bool needsGame;
    bool (Parser::*parse)(Command&, const std::vector<Token>&);
  };
  // Tables are searched by walking the rows from the front. The pointers the find functions return
  // stay valid because the tables are static and are not changed after they are built.
  static const std::vector<CommandRow>& commands();
  static const std::vector<ExpectationRow>& expectations();
  static const CommandRow* findCommand(const std::string& name) {
    for (const CommandRow& r : commands())
      if (name == r.name) return &r;
    return nullptr;
  }
  static const ExpectationRow* findExpectation(const std::string& name) {
    for (const ExpectationRow& r : expectations())
      if (name == r.name) return &r;
    return nullptr;
  }

 private:
  // The reverse of what tokenize does inside quotes: it escapes the quote and the backslash, the
  // two characters that need it, so the text can be split again into the same argument.
  static std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    return out + "\"";
  }

  const std::string& file_;
  std::vector<std::string>& errors_;
  // The current line's arguments without the command word. They are replaced on every line, and
  // parseUntil shortens them.
  std::vector<Token> args_;
  int line_ = 0;
  // Set by the first boot or restart line, even a wrong one, and not cleared again.
  bool booted_ = false;
};


// Stands for no upper limit in a row's maxArgs. The row's parse function then has to cope with any
// number of arguments, or count them itself.
constexpr size_t kAny = std::numeric_limits<size_t>::max();

// The language. Each usage is what the reference in docs/qa-scripts.md shows, word for word.
const std::vector<Parser::CommandRow>& Parser::commands() {
  using K = CommandKind;
  // Built on the first call and kept for the life of the program. A new command needs a row here,
  // a kind and a parse function; minArgs must cover the arguments that function reads without a
  // test.
  static const std::vector<CommandRow> rows = {
      {"fresh", "fresh", K::Fresh, 0, 0, false, &Parser::parseFresh},
      {"pref", "pref NAME INT", K::Pref, 2, 2, false, &Parser::parsePref},
      {"preff", "preff NAME FLOAT", K::PrefFloat, 2, 2, false, &Parser::parsePrefFloat},
      {"online", "online none|carrier|lan", K::Online, 1, 1, false, &Parser::parseOnline},
      {"ads", "ads TARGET fill|fail|silent [load=S] [show=S] [reward=yes|no] [close=auto|manual] [cap=S]", K::Ads, 2,
       kAny, false, &Parser::parseAds},
      {"seed", "seed N", K::Seed, 1, 1, false, &Parser::parseSeed},
      {"frametime", "frametime S", K::FrameTime, 1, 1, false, &Parser::parseFrameTime},
      {"screen", "screen WIDTH HEIGHT", K::Screen, 2, 2, false, &Parser::parseScreen},
      {"boot", "boot [SCENE]", K::Boot, 0, kAny, false, &Parser::parseLaunch},
      {"restart", "restart [SCENE]", K::Restart, 0, kAny, false, &Parser::parseLaunch},
      {"goto", "goto SCENE", K::Goto, 1, 1, true, &Parser::parseName},
      {"run", "run S", K::Run, 1, 1, true, &Parser::parseSeconds},
      {"frames", "frames N", K::Frames, 1, 1, true, &Parser::parseFrames},
      {"until", "until EXPECTATION [max S]", K::Until, 0, kAny, true, &Parser::parseUntil},
      {"expect", "expect EXPECTATION", K::Expect, 0, kAny, false, &Parser::parseExpect},
      {"click", "click PATH", K::Click, 1, 1, true, &Parser::parseTarget},
      {"toggle", "toggle PATH on|off", K::Toggle, 2, 2, true, &Parser::parseToggle},
      {"slide", "slide PATH V", K::Slide, 2, 2, true, &Parser::parseSlide},
      {"touch", "touch PATH S", K::Touch, 2, 2, true, &Parser::parseTouch},
      {"hold", "hold throttle|brake|left|right S", K::Hold, 2, 2, true, &Parser::parseHold},
      {"key", "key NAME down|up|tap", K::Key, 2, 2, true, &Parser::parseKey},
      {"call", "call PATH:Type OP [ARG]", K::Call, 2, 3, true, &Parser::parseCall},
      {"set", "set PATH:Type FIELD VALUE", K::Set, 3, 3, true, &Parser::parseSet},
      {"enter", "enter PATH OTHER", K::Enter, 2, 2, true, &Parser::parseEnter},
      {"place", "place PATH X Y Z [YAW]", K::Place, 4, 5, true, &Parser::parsePlace},
      {"timescale", "timescale V", K::TimeScale, 1, 1, true, &Parser::parseTimeScale},
      {"screenshot", "screenshot FILE.png", K::Screenshot, 1, 1, true, &Parser::parseName},
      {"replay", "replay FILE.ride|last", K::Replay, 1, 1, true, &Parser::parseName},
      {"show", "show PATH [FIELD]", K::Show, 1, 2, true, &Parser::parseShow},
  };
  return rows;
}

const std::vector<Parser::ExpectationRow>& Parser::expectations() {
  using K = ExpectKind;
  // `pref` and `nopref` are the rows that need no running game, so a script can check stored
  // values before it boots.
  static const std::vector<ExpectationRow> rows = {
      {"scene", "scene NAME", K::Scene, 1, true, &Parser::expectName},
      {"active", "active PATH true|false", K::Active, 2, true, &Parser::expectObjectFlag},
      {"exists", "exists PATH true|false", K::Exists, 2, true, &Parser::expectObjectFlag},
      {"enabled", "enabled PATH:Type true|false", K::Enabled, 2, true, &Parser::expectComponentFlag},
      {"interactable", "interactable PATH true|false", K::Interactable, 2, true, &Parser::expectObjectFlag},
      {"touchable", "touchable PATH true|false", K::Touchable, 2, true, &Parser::expectObjectFlag},
      {"pref", "pref NAME OP V", K::Pref, 3, false, &Parser::expectPref},
      {"nopref", "nopref NAME", K::NoPref, 1, false, &Parser::expectName},
      {"text", "text PATH OP \"TEXT\"", K::Text, 3, true, &Parser::expectText},
      {"field", "field PATH:Type FIELD OP V", K::Field, 4, true, &Parser::expectField},
      {"timescale", "timescale OP V", K::TimeScale, 2, true, &Parser::expectScalar},
      {"log", "log \"TEXT\"", K::Log, 1, true, &Parser::expectName},
      {"nolog", "nolog \"TEXT\"", K::NoLog, 1, true, &Parser::expectName},
      {"logcount", "logcount \"TEXT\" OP N", K::LogCount, 3, true, &Parser::expectLogCount},
      {"sound", "sound PATH playing|paused|stopped", K::Sound, 2, true, &Parser::expectSound},
      {"listener", "listener OP V", K::Listener, 2, true, &Parser::expectScalar},
      {"vibrations", "vibrations OP N", K::Vibrations, 2, true, &Parser::expectCount},
      {"opened", "opened \"URL\"", K::Opened, 1, true, &Parser::expectName},
      {"ads", "ads FORMAT shown OP N, or ads banner|mrec visible true|false", K::Ads, -1, true, &Parser::expectAds},
      {"toggle", "toggle PATH on|off", K::Toggle, 2, true, &Parser::expectToggle},
      {"value", "value PATH OP V", K::Value, 3, true, &Parser::expectNumber},
      {"fill", "fill PATH OP V", K::Fill, 3, true, &Parser::expectNumber},
      {"sprite", "sprite PATH OP \"NAME\"", K::Sprite, 3, true, &Parser::expectText},
      {"layout", "layout clean [LIST...]", K::Layout, -1, true, &Parser::expectLayout},
  };
  return rows;
}

}  // namespace

// Copied from the parser's table once, on the first call, so the reference lists the commands in
// table order and cannot differ from what the parser accepts as a name.
const std::vector<LanguageRow>& commandReference() {
  static const std::vector<LanguageRow> rows = [] {
    std::vector<LanguageRow> out;
    for (const auto& r : Parser::commands()) out.push_back({r.name, r.usage, r.needsGame});
    return out;
  }();
  return rows;
}

const std::vector<LanguageRow>& expectationReference() {
  static const std::vector<LanguageRow> rows = [] {
    std::vector<LanguageRow> out;
    for (const auto& r : Parser::expectations()) out.push_back({r.name, r.usage, r.needsGame});
    return out;
  }();
  return rows;
}

// Answers from the tables for a command that is already parsed. The row of `expect` says false
// because it depends on what is expected, so for that kind the answer comes from the expectation:
// `expect pref coins == 5` gives false, `expect scene Menu` gives true.
bool needsGame(const Command& c) {
  for (const auto& r : Parser::commands())
    if (r.kind == c.kind) {
      if (c.kind != CommandKind::Expect) return r.needsGame;
      for (const auto& e : Parser::expectations())
        if (e.kind == c.expect.kind) return e.needsGame;
    }
  // A kind without a row counts as needing the game.
  return true;
}

// On failure `out` may hold the arguments read so far, so use it only when the result is true. An
// empty or comment-only line succeeds with no tokens.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && isBlank(line[i])) ++i;
    // Outside quotes a '#' starts a comment, even right behind an argument. A tag path has to be
    // quoted for that reason: `click "#Player"`, since the bare form leaves click without an
    // argument.
    if (i >= n || line[i] == '#') break;
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      // Blanks and '#' are plain text in here, and "" makes an empty argument that is kept.
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (i >= n || (line[i] != '"' && line[i] != '\\')) {
            error = "inside quotes a backslash is written \\\\ and a quote \\\"";
            return false;
          }
          c = line[i++];
        }
        t.text += c;
      }
      if (!closed) {
        error = "a quoted argument is not closed";
        return false;
      }
      // Stops "a"b from being split in two without a word; a blank, a comment or the end of the
      // line must follow.
      if (i < n && !isBlank(line[i]) && line[i] != '#') {
        error = "a closing quote must end its argument";
        return false;
      }
    } else {
      while (i < n && !isBlank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside an argument; quote the whole argument";
          return false;
        }
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return true;
}

// True when the path can end on a component: it gives a type, starts from one with no further
// steps, or ends on a field that may refer to one. Whether that field really does is not known
// from the text.
bool Path::mayNameComponent() const {
  if (!type.empty()) return true;
  if (steps.empty()) return start == Start::Type;
  return steps.back().kind == PathStep::Kind::Field;
}

bool parsePath(const std::string& text, Path& out, std::string& error) {
  out = Path{};
  out.text = text;
  if (text.empty()) {
    error = "empty path";
    return false;
  }
  // Reading goes on behind the start sign, which is one character; the '*' case moves it to 2 to
  // pass the colon as well.
  size_t i = 1;
  switch (text[0]) {
    case '/': out.start = Path::Start::Root; break;
    case '?': out.start = Path::Start::Name; break;
    case '#': out.start = Path::Start::Tag; break;
    case '*':
      out.start = Path::Start::Type;
      if (text.size() < 2 || text[1] != ':') {
        error = "write *:Type";
        return false;
      }
      i = 2;
      break;
    default: error = "a path starts with /Root, *:Type, ?Name or #Tag"; return false;
  }
  if (out.start == Path::Start::Type) {
    out.startName = identifier(text, i);
    if (out.startName.empty()) {
      error = "write *:Type";
      return false;
    }
    if (!knownType(out.startName, error)) return false;
  } else {
    out.startName = objectName(text, i);
    if (out.startName.empty()) {
      error = "a name is missing after \"" + text.substr(0, 1) + "\"";
      return false;
    }
    // Roots are found by name; /@N counts the children of an object.
    if (out.start == Path::Start::Root && out.startName[0] == '@') {
      error = "a root is named, not counted: write /Root/@N";
      return false;
    }
  }
  // One step per round. "/Car/@2/Body.slots[1]" starts at the root Car and adds child number 2,
  // child Body and field slots with index 1.
  while (i < text.size()) {
    char c = text[i++];
    PathStep step;
    if (c == '/') {
      if (i < text.size() && text[i] == '@') {
        ++i;
        step.kind = PathStep::Kind::ChildAt;
        if (!number(text, i, step.index)) {
          error = "write /@N with N a whole number";
          return false;
        }
        // Without this test the x in "/@2x" would be taken as the separator of the next step.
        if (i < text.size() && text[i] != '/' && text[i] != '.' && text[i] != ':') {
          error = "write /@N with N a whole number";
          return false;
        }
      } else {
        step.kind = PathStep::Kind::Child;
        step.name = objectName(text, i);
        if (step.name.empty()) {
          error = "an empty child name";
          return false;
        }
      }
    } else if (c == '.') {
      step.kind = PathStep::Kind::Field;
      step.name = identifier(text, i);
      if (step.name.empty()) {
        error = "a field name is missing after \".\"";
        return false;
      }
      if (!slots(text, i, step.indices, error)) return false;
      if (i < text.size() && text[i] != '/' && text[i] != '.' && text[i] != ':') {
        error = "unexpected \"" + text.substr(i, 1) + "\" after field " + step.name;
        return false;
      }
    } else {  // ':' — objectName and the checks above stop only at '/', '.' and ':'
      out.type = identifier(text, i);
      if (out.type.empty()) {
        error = "a type name is missing after \":\"";
        return false;
      }
      // A type closes the path, so no step may follow it; this is also why the function returns
      // from here without adding a step.
      if (i != text.size()) {
        error = "\":Type\" must end the path";
        return false;
      }
      return knownType(out.type, error);
    }
    out.steps.push_back(std::move(step));
  }
  return true;
}

bool parseFieldPath(const std::string& text, FieldPath& out, std::string& error) {
  out.clear();
  size_t i = 0;
  std::string first = identifier(text, i);
  if (first.empty()) {
    error = "a field starts with its name";
    return false;
  }
  // A part is either a name with index -1 or a slot with an empty name. "wheels[2].radius" becomes
  // {wheels, -1}, {"", 2}, {radius, -1}.
  out.push_back({first, -1});
  while (i < text.size()) {
    if (text[i] == '[') {
      std::vector<int> at;
      if (!slots(text, i, at, error)) return false;
      for (int n : at) out.push_back({"", n});
    } else if (text[i] == '.') {
      ++i;
      std::string name = identifier(text, i);
      if (name.empty()) {
        error = "a name is missing after \".\"";
        return false;
      }
      out.push_back({name, -1});
    } else {
      error = "unexpected \"" + text.substr(i, 1) + "\"";
      return false;
    }
  }
  return true;
}

std::optional<CompareOp> compareOpFromText(const std::string& t) {
  if (t == "==") return CompareOp::Eq;
  if (t == "!=") return CompareOp::Ne;
  if (t == "<") return CompareOp::Lt;
  if (t == "<=") return CompareOp::Le;
  if (t == ">") return CompareOp::Gt;
  if (t == ">=") return CompareOp::Ge;
  if (t == "contains") return CompareOp::Contains;
  return std::nullopt;
}

// Gives back the spelling compareOpFromText reads. Contains has no case of its own and comes out
// of the default, so a new operator needs a case here or it prints as contains.
const char* compareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return "==";
    case CompareOp::Ne: return "!=";
    case CompareOp::Lt: return "<";
    case CompareOp::Le: return "<=";
    case CompareOp::Gt: return ">";
    case CompareOp::Ge: return ">=";
    default: return "contains";
  }
}

Literal parseLiteral(const Token& token) {
  Literal l;
  l.raw = token.text;
  l.quoted = token.quoted;
  // Quotes keep a text a text: "5", "true" and "none" in quotes are not converted.
  if (token.quoted) {
    l.value = token.text;
    return l;
  }
  int64_t i = 0;
  double d = 0;
  // The order decides the type. A whole number is tried first, so 5 is an integer and 5.0 a
  // floating number; one too large for 64 bits fails there and becomes a floating number. What is
  // left is a text marked as a bare word.
  if (token.text == "none") l.value = Value();
  else if (token.text == "true") l.value = true;
  else if (token.text == "false") l.value = false;
  else if (parseInteger(token.text, i)) l.value = i;
  else if (parseNumber(token.text, d)) l.value = d;
  else {
    l.value = token.text;
    l.word = true;
  }
  return l;
}

bool parseScript(const std::string& file, std::string_view source, Script& out, std::vector<std::string>& errors) {
  out = Script{};
  out.file = file;
  // The caller's list may hold errors from other files, so success means that this call added
  // none.
  const size_t before = errors.size();
  Parser parser(file, errors);
  int number = 0;
  // A byte-order mark some editors write first is not part of the first command.
  size_t pos = source.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::vector<Token> tokens;
  // Lines are cut and numbered from 1, counting empty and failed ones, so messages match an
  // editor. An error does not stop the loop, so one pass reports problems from several lines.
  while (pos <= source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(pos, end - pos);
    ++number;
    std::string error;
    if (!tokenize(text, tokens, error)) errors.push_back(file + ":" + std::to_string(number) + ": " + error);
    else if (!tokens.empty()) parser.line(number, tokens, out);
    // Ends after the last line whether or not it has a newline; going on would set `pos` beyond
    // the source.
    if (end == source.size()) break;
    pos = end + 1;
  }
  // After a failure `out` still holds the commands that did parse, so the result must be checked
  // before the script is run.
  return errors.size() == before;
}

}  // namespace engine::qa
