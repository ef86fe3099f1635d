#include "platform/qa/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/reflect.h"

namespace engine::qa {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an identifier at `i`; empty when there is none.
std::string identifier(const std::string& s, size_t& i) {
  size_t start = i;
  if (i < s.size() && isIdentStart(s[i]))
    while (i < s.size() && isIdentChar(s[i])) ++i;
  return s.substr(start, i - start);
}

// Reads an object name: everything up to the next `/`, `.` or `:`.
std::string objectName(const std::string& s, size_t& i) {
  size_t start = i;
  while (i < s.size() && s[i] != '/' && s[i] != '.' && s[i] != ':') ++i;
  return s.substr(start, i - start);
}

bool number(const std::string& s, size_t& i, int& out) {
  size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  if (i == start || i - start > 9) return false;
  out = std::atoi(s.substr(start, i - start).c_str());
  return true;
}

// "[i]" slots after a field name.
bool slots(const std::string& s, size_t& i, std::vector<int>& out, std::string& error) {
  while (i < s.size() && s[i] == '[') {
    ++i;
    int n = 0;
    if (!number(s, i, n) || i >= s.size() || s[i] != ']') {
      error = "a list slot is written [N] with N a whole number";
      return false;
    }
    ++i;
    out.push_back(n);
  }
  return true;
}

bool knownType(const std::string& type, std::string& error) {
  if (Registry::global().find(type)) return true;
  error = "unknown component type \"" + type + "\"";
  return false;
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char c = s[0];
  if (!isDigit(c) && c != '-' && c != '+' && c != '.') return false;
  // Decimal only: strtod would also take hexadecimal and "infinity".
  if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

bool parseInteger(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// ---------------------------------------------------------------- commands

class Parser {
 public:
  Parser(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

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
  bool fail(const std::string& message) {
    errors_.push_back(file_ + ":" + std::to_string(line_) + ": " + message);
    return false;
  }

  bool count(const Command& c, size_t lo, size_t hi, const char* usage) {
    if (args_.size() >= lo && args_.size() <= hi) return true;
    return fail(c.word + ": usage: " + usage);
  }

  bool needsRun(const Command& c) {
    if (booted_) return true;
    return fail(c.word + ": the game is not running yet (boot first)");
  }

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

  const TypeInfo* typeOf(const Path& p) {
    if (!p.type.empty()) return Registry::global().find(p.type);
    if (p.start == Path::Start::Type && p.steps.empty()) return Registry::global().find(p.startName);
    return nullptr;
  }

  bool field(const Command& c, const Token& t, const Path& on, FieldPath& out) {
    std::string error;
    if (!parseFieldPath(t.text, out, error)) return fail(c.word + ": bad field \"" + t.text + "\": " + error);
    if (const TypeInfo* info = typeOf(on); info && !info->field(out[0].name))
      return fail(c.word + ": " + info->name + " has no field \"" + out[0].name + "\"");
    return true;
  }

  bool seconds(const Command& c, const Token& t, double& out) {
    if (parseNumber(t.text, out) && out >= 0) return true;
    return fail(c.word + ": \"" + t.text + "\" is not a number of seconds");
  }

  bool numberArg(const Command& c, const Token& t, double& out) {
    if (parseNumber(t.text, out)) return true;
    return fail(c.word + ": \"" + t.text + "\" is not a number");
  }

  bool flagArg(const Command& c, const Token& t, const char* yes, const char* no, bool& out) {
    if (t.text == yes || t.text == no) {
      out = t.text == yes;
      return true;
    }
    return fail(c.word + ": expected " + yes + " or " + no + ", got \"" + t.text + "\"");
  }

  bool op(const Command& c, const Token& t, CompareOp& out, bool text) {
    auto o = compareOpFromText(t.text);
    if (!o || t.quoted) return fail(c.word + ": \"" + t.text + "\" is not one of == != < <= > >= contains");
    if (*o == CompareOp::Contains && !text) return fail(c.word + ": contains compares texts only");
    out = *o;
    return true;
  }

  bool command(Command& c) {
    const std::string& w = c.word;
    if (w == "fresh") {
      c.kind = CommandKind::Fresh;
      if (!count(c, 0, 0, "fresh")) return false;
      if (booted_) return fail("fresh: the store can only start empty before boot");
      return true;
    }
    if (w == "pref") {
      c.kind = CommandKind::Pref;
      if (!count(c, 2, 2, "pref NAME INT")) return false;
      c.name = args_[0].text;
      if (!parseInteger(args_[1].text, c.integer) || c.integer < std::numeric_limits<int32_t>::min() ||
          c.integer > std::numeric_limits<int32_t>::max())
        return fail("pref: \"" + args_[1].text + "\" is not a 32-bit whole number (preff stores floats)");
      return true;
    }
    if (w == "preff") {
      c.kind = CommandKind::PrefFloat;
      if (!count(c, 2, 2, "preff NAME FLOAT")) return false;
      c.name = args_[0].text;
      return numberArg(c, args_[1], c.number);
    }
    if (w == "online") {
      c.kind = CommandKind::Online;
      if (!count(c, 1, 1, "online none|carrier|lan")) return false;
      const std::string& a = args_[0].text;
      if (a == "none") c.reachability = NetworkReachability::NotReachable;
      else if (a == "carrier") c.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
      else if (a == "lan") c.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
      else return fail("online: expected none, carrier or lan, got \"" + a + "\"");
      return true;
    }
    if (w == "ads") return ads(c);
    if (w == "seed") {
      c.kind = CommandKind::Seed;
      if (!count(c, 1, 1, "seed N")) return false;
      if (!parseInteger(args_[0].text, c.integer) || c.integer < 0)
        return fail("seed: \"" + args_[0].text + "\" is not a whole number of 0 or more");
      return true;
    }
    if (w == "frametime") {
      c.kind = CommandKind::FrameTime;
      if (!count(c, 1, 1, "frametime S") || !seconds(c, args_[0], c.number)) return false;
      // Above a third of a second the engine clamps scaled time, and the run would drift.
      if (c.number <= 0 || c.number > 1.0 / 3.0) return fail("frametime: the frame time must be above 0 and at most 0.333 s");
      return true;
    }
    if (w == "screen") {
      c.kind = CommandKind::Screen;
      if (!count(c, 2, 2, "screen WIDTH HEIGHT")) return false;
      int64_t h = 0;
      if (!parseInteger(args_[0].text, c.integer) || !parseInteger(args_[1].text, h) || c.integer < 320 ||
          h < 240 || c.integer > 7680 || h > 4320)
        return fail("screen: expected a width from 320 to 7680 and a height from 240 to 4320 in pixels");
      c.number = static_cast<double>(h);
      return true;
    }
    if (w == "boot" || w == "restart") {
      c.kind = w == "boot" ? CommandKind::Boot : CommandKind::Restart;
      // Later lines are checked as running even when this one is wrong.
      const bool wasRunning = booted_;
      booted_ = true;
      if (w == "boot" && wasRunning) return fail("boot: the game is already running (restart launches it again)");
      if (w == "restart" && !wasRunning) return fail("restart: the game is not running yet (boot first)");
      if (!count(c, 0, 1, w == "boot" ? "boot [SCENE]" : "restart [SCENE]")) return false;
      if (!args_.empty()) c.name = args_[0].text;
      return true;
    }
    if (w == "goto") {
      c.kind = CommandKind::Goto;
      if (!count(c, 1, 1, "goto SCENE") || !needsRun(c)) return false;
      c.name = args_[0].text;
      return true;
    }
    if (w == "run") {
      c.kind = CommandKind::Run;
      return count(c, 1, 1, "run S") && needsRun(c) && seconds(c, args_[0], c.number);
    }
    if (w == "frames") {
      c.kind = CommandKind::Frames;
      if (!count(c, 1, 1, "frames N") || !needsRun(c)) return false;
      if (!parseInteger(args_[0].text, c.integer) || c.integer < 0)
        return fail("frames: \"" + args_[0].text + "\" is not a whole number of 0 or more");
      return true;
    }
    if (w == "until") {
      c.kind = CommandKind::Until;
      if (!needsRun(c)) return false;
      if (args_.size() >= 2 && !args_[args_.size() - 2].quoted && args_[args_.size() - 2].text == "max") {
        if (!seconds(c, args_.back(), c.maxSeconds)) return false;
        args_.resize(args_.size() - 2);
      }
      if (args_.empty()) return fail("until: usage: until EXPECTATION [max S]");
      return expectation(c);
    }
    if (w == "expect") {
      c.kind = CommandKind::Expect;
      if (args_.empty()) return fail("expect: usage: expect KIND ...");
      return expectation(c);
    }
    if (w == "click") {
      c.kind = CommandKind::Click;
      return count(c, 1, 1, "click PATH") && needsRun(c) && path(args_[0], c.path);
    }
    if (w == "toggle") {
      c.kind = CommandKind::Toggle;
      return count(c, 2, 2, "toggle PATH on|off") && needsRun(c) && path(args_[0], c.path) &&
             flagArg(c, args_[1], "on", "off", c.flag);
    }
    if (w == "slide") {
      c.kind = CommandKind::Slide;
      if (!count(c, 2, 2, "slide PATH VALUE") || !needsRun(c) || !path(args_[0], c.path)) return false;
      if (!numberArg(c, args_[1], c.number)) return false;
      return true;
    }
    if (w == "call") return call(c);
    if (w == "set") {
      c.kind = CommandKind::Set;
      if (!count(c, 3, 3, "set PATH:Type FIELD VALUE") || !needsRun(c) || !componentPath(c, args_[0], c.path))
        return false;
      if (!field(c, args_[1], c.path, c.field)) return false;
      c.fieldText = args_[1].text;
      c.arg = parseLiteral(args_[2]);
      return true;
    }
    if (w == "key") {
      c.kind = CommandKind::Key;
      if (!count(c, 2, 2, "key NAME down|up|tap") || !needsRun(c)) return false;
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
    if (w == "hold") {
      c.kind = CommandKind::Hold;
      if (!count(c, 2, 2, "hold throttle|brake|left|right S") || !needsRun(c)) return false;
      auto control = vehicleControlFromName(args_[0].text);
      if (!control) return fail("hold: expected throttle, brake, left or right, got \"" + args_[0].text + "\"");
      c.control = *control;
      return seconds(c, args_[1], c.number);
    }
    if (w == "touch") {
      c.kind = CommandKind::Touch;
      return count(c, 2, 2, "touch PATH S") && needsRun(c) && path(args_[0], c.path) && seconds(c, args_[1], c.number);
    }
    if (w == "enter") {
      c.kind = CommandKind::Enter;
      return count(c, 2, 2, "enter PATH OTHER") && needsRun(c) && path(args_[0], c.path) && path(args_[1], c.other);
    }
    if (w == "place") {
      c.kind = CommandKind::Place;
      if (!count(c, 4, 5, "place PATH X Y Z [YAW]") || !needsRun(c) || !path(args_[0], c.path)) return false;
      double v[4] = {0, 0, 0, 0};
      for (size_t i = 1; i < args_.size(); ++i)
        if (!numberArg(c, args_[i], v[i - 1])) return false;
      c.position = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
      if (args_.size() == 5) c.yaw = static_cast<float>(v[3]);
      return true;
    }
    if (w == "timescale") {
      c.kind = CommandKind::TimeScale;
      if (!count(c, 1, 1, "timescale V") || !needsRun(c) || !numberArg(c, args_[0], c.number)) return false;
      if (c.number < 0) return fail("timescale: the time scale cannot be negative");
      return true;
    }
    if (w == "screenshot") {
      c.kind = CommandKind::Screenshot;
      if (!count(c, 1, 1, "screenshot FILE.png") || !needsRun(c)) return false;
      c.name = args_[0].text;
      return true;
    }
    if (w == "show") {
      c.kind = CommandKind::Show;
      if (!count(c, 1, 2, "show PATH [FIELD]") || !needsRun(c) || !path(args_[0], c.path)) return false;
      if (args_.size() == 2) {
        if (!field(c, args_[1], c.path, c.field)) return false;
        c.fieldText = args_[1].text;
      }
      return true;
    }
    return fail("unknown command \"" + w + "\"");
  }

  bool ads(Command& c) {
    c.kind = CommandKind::Ads;
    if (args_.size() < 2)
      return fail("ads: usage: ads TARGET fill|fail|silent [load=S] [show=S] [reward=yes|no] [close=auto|manual]");
    const std::string& b = args_[1].text;
    if (b != "fill" && b != "fail" && b != "silent")
      return fail("ads: expected fill, fail or silent, got \"" + b + "\"");
    c.name = args_[0].text;  // a format name, or else an ad unit identifier
    c.ads.answer = b == "fill" ? ads::Answer::Fill : b == "fail" ? ads::Answer::Fail : ads::Answer::Silent;
    for (size_t i = 2; i < args_.size(); ++i) {
      const std::string& a = args_[i].text;
      size_t eq = a.find('=');
      std::string key = a.substr(0, eq), val = eq == std::string::npos ? "" : a.substr(eq + 1);
      double s = 0;
      bool ok = (key == "load" || key == "show") ? parseNumber(val, s) && s >= 0
                : key == "reward"                ? val == "yes" || val == "no"
                : key == "close"                 ? val == "auto" || val == "manual"
                                                 : false;
      if (!ok) return fail("ads: bad option \"" + a + "\" (load=S, show=S, reward=yes|no, close=auto|manual)");
      if (key == "load") c.ads.loadSeconds = s;
      if (key == "show") c.ads.showSeconds = s;
      if (key == "reward") c.ads.reward = val == "yes";
      if (key == "close") c.ads.manualClose = val == "manual";
    }
    return true;
  }

  bool call(Command& c) {
    c.kind = CommandKind::Call;
    if (!count(c, 2, 3, "call PATH:Type OP [ARG]") || !needsRun(c) || !path(args_[0], c.path)) return false;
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
    if (info && info->argType == "object" && c.arg && !c.arg->value.isNull()) {
      Path p;
      if (!path(args_[2], p)) return false;
    }
    return true;
  }

  // The words of an expectation, shared by `expect` and `until`.
  bool expectation(Command& c) {
    Expectation& e = c.expect;
    const std::string kind = args_[0].text;
    std::vector<Token> a(args_.begin() + 1, args_.end());
    for (size_t i = 0; i < args_.size(); ++i) {
      if (i) e.text += ' ';
      e.text += args_[i].quoted ? quote(args_[i].text) : args_[i].text;
    }
    auto usage = [&](size_t n, const char* form) {
      if (a.size() == n) return true;
      return fail(c.word + " " + kind + ": usage: " + form);
    };
    auto running = [&] { return booted_ || fail(c.word + " " + kind + ": the game is not running yet (boot first)"); };
    auto objectFlag = [&](ExpectKind k, const char* form) {
      e.kind = k;
      return usage(2, form) && running() && path(a[0], e.path) && flagArg(c, a[1], "true", "false", e.flag);
    };
    auto compared = [&](ExpectKind k, const char* form, bool text) {
      e.kind = k;
      if (!usage(3, form) || !running() || !path(a[0], e.path) || !op(c, a[1], e.op, text)) return false;
      e.value = parseLiteral(a[2]);
      if (!text && !e.value.value.isNumber()) return fail(c.word + " " + kind + ": \"" + a[2].text + "\" is not a number");
      return true;
    };
    auto scalar = [&](ExpectKind k, const char* form, bool whole) {
      e.kind = k;
      if (!usage(2, form) || !running() || !op(c, a[0], e.op, false)) return false;
      e.value = parseLiteral(a[1]);
      if (!e.value.value.isNumber() || (whole && !e.value.value.isInt()))
        return fail(c.word + " " + kind + ": \"" + a[1].text + "\" is not a " + (whole ? "whole number" : "number"));
      return true;
    };

    if (kind == "scene") {
      e.kind = ExpectKind::Scene;
      if (!usage(1, "scene NAME") || !running()) return false;
      e.name = a[0].text;
      return true;
    }
    if (kind == "active") return objectFlag(ExpectKind::Active, "active PATH true|false");
    if (kind == "exists") return objectFlag(ExpectKind::Exists, "exists PATH true|false");
    if (kind == "interactable") return objectFlag(ExpectKind::Interactable, "interactable PATH true|false");
    if (kind == "pref") {
      e.kind = ExpectKind::Pref;
      if (!usage(3, "pref NAME OP VALUE") || !op(c, a[1], e.op, false)) return false;
      e.name = a[0].text;
      e.value = parseLiteral(a[2]);
      if (!e.value.value.isNumber()) return fail(c.word + " pref: \"" + a[2].text + "\" is not a number");
      return true;
    }
    if (kind == "nopref") {
      e.kind = ExpectKind::NoPref;
      if (!usage(1, "nopref NAME")) return false;
      e.name = a[0].text;
      return true;
    }
    if (kind == "text") return compared(ExpectKind::Text, "text PATH OP \"TEXT\"", true);
    if (kind == "field") {
      e.kind = ExpectKind::Field;
      if (!usage(4, "field PATH:Type FIELD OP VALUE") || !running() || !componentPath(c, a[0], e.path)) return false;
      if (!field(c, a[1], e.path, e.field) || !op(c, a[2], e.op, true)) return false;
      e.fieldText = a[1].text;
      e.value = parseLiteral(a[3]);
      return true;
    }
    if (kind == "timescale") return scalar(ExpectKind::TimeScale, "timescale OP V", false);
    if (kind == "log" || kind == "nolog") {
      e.kind = kind == "log" ? ExpectKind::Log : ExpectKind::NoLog;
      if (!usage(1, kind == "log" ? "log \"TEXT\"" : "nolog \"TEXT\"") || !running()) return false;
      e.name = a[0].text;
      return true;
    }
    if (kind == "logcount") {
      e.kind = ExpectKind::LogCount;
      if (!usage(3, "logcount \"TEXT\" OP N") || !running() || !op(c, a[1], e.op, false)) return false;
      e.name = a[0].text;
      e.value = parseLiteral(a[2]);
      if (!e.value.value.isInt()) return fail(c.word + " logcount: \"" + a[2].text + "\" is not a whole number");
      return true;
    }
    if (kind == "sound") {
      e.kind = ExpectKind::Sound;
      if (!usage(2, "sound PATH playing|paused|stopped") || !running() || !path(a[0], e.path)) return false;
      e.name = a[1].text;
      if (e.name != "playing" && e.name != "paused" && e.name != "stopped")
        return fail(c.word + " sound: expected playing, paused or stopped, got \"" + e.name + "\"");
      return true;
    }
    if (kind == "listener") return scalar(ExpectKind::Listener, "listener OP V", false);
    if (kind == "vibrations") return scalar(ExpectKind::Vibrations, "vibrations OP N", true);
    if (kind == "opened") {
      e.kind = ExpectKind::Opened;
      if (!usage(1, "opened \"URL\"") || !running()) return false;
      e.name = a[0].text;
      return true;
    }
    if (kind == "ads") {
      e.kind = ExpectKind::Ads;
      if (!running()) return false;
      bool shown = a.size() == 4 && a[1].text == "shown" && compareOpFromText(a[2].text) &&
                   parseLiteral(a[3]).value.isInt();
      bool visible = a.size() == 3 && (a[0].text == "banner" || a[0].text == "mrec") && a[1].text == "visible" &&
                     (a[2].text == "true" || a[2].text == "false");
      if (!shown && !visible)
        return fail(c.word + " ads: usage: ads FORMAT shown OP N, or ads banner|mrec visible true|false");
      e.name = a[0].text;
      if (!ads::formatFromName(e.name)) return fail(c.word + " ads: unknown format \"" + e.name + "\"");
      e.fieldText = a[1].text;
      if (shown) {
        e.op = *compareOpFromText(a[2].text);
        e.value = parseLiteral(a[3]);
      } else {
        e.flag = a[2].text == "true";
      }
      return true;
    }
    if (kind == "toggle") {
      e.kind = ExpectKind::Toggle;
      return usage(2, "toggle PATH on|off") && running() && path(a[0], e.path) && flagArg(c, a[1], "on", "off", e.flag);
    }
    if (kind == "value") return compared(ExpectKind::Value, "value PATH OP V", false);
    if (kind == "fill") return compared(ExpectKind::Fill, "fill PATH OP V", false);
    if (kind == "sprite") return compared(ExpectKind::Sprite, "sprite PATH OP \"NAME\"", true);
    if (kind == "enabled") {
      e.kind = ExpectKind::Enabled;
      return usage(2, "enabled PATH:Type true|false") && running() && componentPath(c, a[0], e.path) &&
             flagArg(c, a[1], "true", "false", e.flag);
    }
    return fail(c.word + ": unknown expectation \"" + kind + "\"");
  }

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
  std::vector<Token> args_;
  int line_ = 0;
  bool booted_ = false;
};

}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n || line[i] == '#') break;
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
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
  }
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
  if (token.quoted) {
    l.value = token.text;
    return l;
  }
  int64_t i = 0;
  double d = 0;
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
  const size_t before = errors.size();
  Parser parser(file, errors);
  int number = 0;
  size_t pos = 0;
  std::vector<Token> tokens;
  while (pos <= source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(pos, end - pos);
    ++number;
    std::string error;
    if (!tokenize(text, tokens, error)) errors.push_back(file + ":" + std::to_string(number) + ": " + error);
    else if (!tokens.empty()) parser.line(number, tokens, out);
    if (end == source.size()) break;
    pos = end + 1;
  }
  return errors.size() == before;
}

}  // namespace engine::qa
