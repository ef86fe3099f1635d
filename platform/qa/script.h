#pragma once
// The QA script language: a script is parsed whole, and checked as far as the
// registry allows, before anything runs, so a typo on line 90 costs no minutes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/app/application.h"
#include "platform/core/math.h"
#include "platform/core/value.h"
#include "platform/input/input.h"

namespace engine::qa {

struct Token {
  std::string text;
  bool quoted = false;
};

// Blanks separate arguments, `#` outside quotes starts a comment, "..." holds
// blanks and `#`, with \" and \\ inside.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// A scene object path: a start, then children and reference fields, then an
// optional component type.
struct PathStep {
  enum class Kind { Child, ChildAt, Field };
  Kind kind = Kind::Child;
  std::string name;          // Child, Field
  int index = 0;             // ChildAt
  std::vector<int> indices;  // Field: list slots after the name
};

struct Path {
  enum class Start { Root, Type, Name, Tag };
  Start start = Start::Root;
  std::string startName;  // root name, type, object name or tag
  std::vector<PathStep> steps;
  std::string type;       // the closing ":Type", or ""
  std::string text;       // as written

  // Ends at something that may be a component: a ":Type", a `*:Type` start
  // with nothing after it, or a reference field.
  bool mayNameComponent() const;
};

bool parsePath(const std::string& text, Path& out, std::string& error);

// A way into a field's value: `AllLevelsData[3].LevelsTime`, `Cp.length`.
struct FieldStep {
  std::string name;  // empty for a list slot
  int index = -1;
};
using FieldPath = std::vector<FieldStep>;

bool parseFieldPath(const std::string& text, FieldPath& out, std::string& error);

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };
std::optional<CompareOp> compareOpFromText(const std::string& text);
const char* compareOpText(CompareOp op);

// A value as written: a number, true/false, none, a quoted string, or a bare
// word (an enum name, or text where the field is text).
struct Literal {
  Value value;
  std::string raw;
  bool quoted = false;
  bool word = false;
};
Literal parseLiteral(const Token& token);

enum class ExpectKind {
  Scene, Active, Exists, Interactable, Pref, NoPref, Text, Field, TimeScale, Log, NoLog, LogCount,
  Sound, Listener, Vibrations, Opened, Ads, Toggle, Value, Fill, Sprite, Enabled, Touchable, Layout
};

struct Expectation {
  ExpectKind kind = ExpectKind::Scene;
  std::string text;  // as written, without the leading word, for messages
  Path path;
  std::string name;  // scene, stored key, log text, address, sound state
  FieldPath field;
  std::string fieldText;
  CompareOp op = CompareOp::Eq;
  Literal value;
  bool flag = true;  // true|false, on|off
  std::vector<Path> sliding;  // layout: lists whose tiles may pass the screen's edges
};

enum class CommandKind {
  Fresh, Pref, PrefFloat, Online, Ads, Seed, FrameTime, Screen, Boot, Goto, Restart,
  Run, Frames, Until, Click, Toggle, Slide, Call, Set, Key, Hold, Touch, Enter, Place, TimeScale,
  Expect, Screenshot, Show, Replay
};

enum class KeyAction { Down, Up, Tap };

struct Command {
  CommandKind kind = CommandKind::Fresh;
  int line = 0;
  std::string word;      // the command as written
  Path path;             // the acted-on object
  Path other;            // enter: the object entering
  std::string name;      // stored key, scene, operation, file
  FieldPath field;       // set, show
  std::string fieldText;
  std::optional<Literal> arg;  // call's argument, set's value, slide's value
  double number = 0;     // seconds, frame time, time scale, stored float, screen height
  int64_t integer = 0;   // frames, seed, stored int, screen width
  bool flag = false;     // toggle on|off
  KeyCode key = KeyCode::Escape;
  KeyAction keyAction = KeyAction::Tap;
  VehicleControl control = VehicleControl::Throttle;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Vec3 position;
  std::optional<float> yaw;
  ads::Behaviour ads;    // ads: how the target answers
  std::optional<double> adsCap;  // ads: the format's frequency cap, in seconds
  Expectation expect;    // expect, until
  double maxSeconds = 60;  // until
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

// One row of the language, as the reference lists it: a command, or the word that
// starts an expectation of `expect` and `until`.
struct LanguageRow {
  const char* name;
  const char* usage;  // alternatives of one row are parted by ", or "
  bool needsGame;     // only once `boot` has launched the game
};
const std::vector<LanguageRow>& commandReference();
const std::vector<LanguageRow>& expectationReference();

// Whether the game must be running for it (an expectation of the store need not).
bool needsGame(const Command& c);

// Parses a whole script. Every error found is added to `errors` as
// "FILE:LINE: message"; the script is usable only when none was.
bool parseScript(const std::string& file, std::string_view source, Script& out, std::vector<std::string>& errors);

}  // namespace engine::qa
