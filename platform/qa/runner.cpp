/*
 * Plays QA scripts against the game and counts the expectations that held. Each script gets a
 * ScriptRun, which owns its data directory, preference store and Engine and sends each command
 * through one table of actions. Booting replaces the Engine, while the store, screen size, frame
 * time and reachability last for the whole script. Game time passes in frame() or in the replay
 * hook. A failed expectation is counted and the script goes on; a script error ends that script.
 * runScripts adds up the outcomes and makes the exit code.
 */
#include "platform/qa/runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/qa/inspect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_tree.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine::qa {
namespace {

namespace fs = std::filesystem;

// The screens a layout is checked on: 4:3, 16:9, 21:9 and a desktop window made
// very wide (32:9).
constexpr std::pair<float, float> kLayoutScreens[] = {{1024, 768}, {1920, 1080}, {2520, 1080}, {2560, 720}};

// Up to six significant digits without trailing zeros: 0.25 gives "0.25" and 10 gives "10".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string vec(const Vec3& v) { return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")"; }

// Scripts name these words in sound expectations, so changing one breaks them. States other than
// playing and paused read as stopped.
const char* stateName(AudioState s) {
  switch (s) {
    case AudioState::Playing: return "playing";
    case AudioState::Paused: return "paused";
    default: return "stopped";
  }
}

// One script from start to end: its data directory and store, and the runs that
// `boot` and `restart` launch in it.
class ScriptRun {
 public:
  // Keeps references to the script and the options, so both must outlive the run.
  ScriptRun(const Script& script, const RunnerOptions& options)
      : script_(script), options_(options), out_(options.out ? *options.out : std::cout) {}

  ~ScriptRun() {
    // The game closes first: its destroy hooks may still save preferences.
    engine_.reset();
    // Prefs holds the store's raw pointer, so it has to let go before the store is closed. The
    // directory goes last, and only when this run made it; one given in the options stays.
    Prefs::use(nullptr);
    store_.reset();
    if (temporary_) {
      std::error_code ec;
      fs::remove_all(dataDir_, ec);
    }
  }

  ScriptOutcome run() {
    // The log echo, ad networks and random numbers are global and outlive a ScriptRun, so each
    // script sets them anew and does not depend on the one before it.
    Log::setEcho(options_.echoLog);
    ads::AdsConfig::global().reset();  // each script sets up its own ad networks
    Random::global().setSeed(options_.seed);
    reachability_ = options_.offline ? NetworkReachability::NotReachable
                                     : NetworkReachability::ReachableViaLocalAreaNetwork;
    if (!openDataDir()) return outcome_;
    // The error flag is checked as well as the result, because a scene that fails to load during a
    // frame raises an error inside commands that themselves return true, such as run or until.
    for (const Command& c : script_.commands)
      if (!exec(c) || outcome_.error) break;
    return outcome_;
  }

 private:
  // `got` describes what was found, for the message of a failed expectation.
  struct Check {
    bool holds = false;
    std::string got;
  };

  // ---------------------------------------------------------------- reporting

  // One line per line of text (a scene loader may report several), each FILE:LINE.
  void note(const Command& c, const std::string& text) {
    const std::string where = script_.file + ":" + std::to_string(c.line) + ": ";
    size_t start = 0;
    while (true) {
      size_t end = text.find('\n', start);
      out_ << where << std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start)
           << "\n";
      // A newline at the very end does not add an empty line: "a\nb\n" gives two lines. An empty
      // text still gives one line with the place.
      if (end == std::string::npos || end + 1 == text.size()) break;
      start = end + 1;
    }
    // Flushed at once, so what was reported stays visible even if the game crashes in a later
    // command.
    out_.flush();
  }

  // Returns false, so that a command can report and stop the script with a single return.
  bool error(const Command& c, const std::string& text) {
    note(c, text);
    outcome_.error = true;
    return false;
  }

  // Unlike error(), this lets the script go on.
  void failed(const Command& c, const std::string& text) {
    note(c, text);
    ++outcome_.failed;
  }

  // ---------------------------------------------------------------- data and runs

  bool openDataDir() {
    std::error_code ec;
    if (options_.dataDir.empty()) {
      std::string pattern = (fs::temp_directory_path(ec) / "motostunt-qa-XXXXXX").string();
      // mkdtemp writes the final name into its argument, so it needs a writable buffer that ends
      // in a zero.
      std::vector<char> buf(pattern.begin(), pattern.end());
      buf.push_back('\0');
      if (!mkdtemp(buf.data())) {
        out_ << script_.file << ": cannot make a temporary data directory\n";
        outcome_.error = true;
        return false;
      }
      dataDir_ = buf.data();
      temporary_ = true;
    } else {
      dataDir_ = options_.dataDir;
      // The error code is not looked at here.
      fs::create_directories(dataDir_, ec);
    }
    return true;
  }

  // Prefs keeps a raw pointer, so an earlier store must already be detached and closed when this
  // is called.
  void openStore() {
    store_ = PrefStore::open(dataDir_);
    Prefs::use(store_.get());
  }

  // As a fresh install: the store file goes, and a new one starts. Scripts begin
  // with it, so the store is not opened before it only to be closed again.
  void freshStore() {
    // An open store knows its file; otherwise the name is worked out from the directory. A store
    // without a file has an empty path, and nothing is deleted.
    const std::string file = store_ ? store_->path() : PrefStore::fileFor(dataDir_);
    Prefs::use(nullptr);
    store_.reset();
    if (!file.empty()) {
      std::error_code ec;
      // The store is closed before its files go. The suffixes are those of SQLite's side files;
      // one left behind could be taken for part of the new database.
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file + suffix, ec);
    }
    openStore();
  }

  bool launch(const Command& c) {
    // A new run is a new Engine: every scene and per-run state of the old one ends.
    engine_.reset();
    quitLine_ = 0;
    // Marked before the Engine is built, so log expectations also count the lines written while it
    // starts.
    logStart_ = Log::lineCount();
    engine_ = std::make_unique<Engine>();
    // Reachability and screen size live in the Engine's services, so they are set again at each
    // launch. A width of 0 leaves the router's own size.
    engine_->service<Application>().setReachabilityOverride(reachability_);
    if (screenWidth_ > 0) engine_->service<PointerRouter>().setScreenSize(screenWidth_, screenHeight_);
    if (options_.render.attach) options_.render.attach(*engine_);
    if (!options_.scenes) return error(c, c.word + ": this build has no scenes");
    std::string why;
    if (!options_.scenes(*engine_, why)) return error(c, c.word + ": " + why);
    const auto& order = engine_->buildOrder();
    if (order.empty()) return error(c, c.word + ": the build order is empty");
    // An unknown name is refused before any scene is loaded.
    if (!c.name.empty() && engine_->buildIndexOf(c.name) < 0)
      return error(c, c.word + ": unknown scene \"" + c.name + "\" (not in the build order)");
    // The first scene of the build order is loaded even when the command names another, as in a
    // normal start.
    if (!engine_->loadSceneNow(order[0])) return error(c, c.word + ": " + engine_->lastSceneError());
    if (c.name.empty()) return true;
    // One frame in the first scene, so what it creates and keeps comes along.
    if (!frame(c)) return true;
    // Reached only when the frame neither quit nor failed; after a quit engine_ is null.
    if (!engine_->loadSceneNow(c.name)) return error(c, c.word + ": " + engine_->lastSceneError());
    return true;
  }

  // One frame; false when the game quit in it (the run is then closed) or a scene
  // failed to load in it (a script error at this command's line).
  bool frame(const Command& c) {
    // Compared with the count after the step, this shows whether a scene failed to load during it.
    const int loadFailures = engine_->sceneLoadFailures();
    engine_->step(frameTime_);
    if (engine_->sceneLoadFailures() != loadFailures)
      return error(c, "scene \"" + engine_->lastSceneName() + "\" failed to load: " + engine_->lastSceneError());
    if (!engine_->quitRequested()) {
      if (options_.render.frame) options_.render.frame(*engine_);
      return true;
    }
    note(c, "the game quit");
    // Closing the run here means that a caller of frame() or advance() must test engine_ before
    // using it again. The line is kept so that later commands can say where the game quit.
    engine_.reset();
    quitLine_ = c.line;
    return false;
  }

  void advance(const Command& c, int64_t frames) {
    for (int64_t i = 0; i < frames; ++i)
      if (!frame(c)) return;
  }

  int64_t framesFor(double seconds) const {
    // Rounds up, so at least the asked time passes: at 60 frames a second 0.5 s is 30 frames and
    // 0.51 s (30.6) is 31. The small subtraction keeps a quotient that rounding left just above a
    // whole number from costing an extra frame.
    return static_cast<int64_t>(std::ceil(seconds / frameTime_ - 1e-9));
  }

  // ---------------------------------------------------------------- commands

  bool exec(const Command& c) {
    // Opened at the first command other than Fresh, which opens its own. The actions can therefore
    // use store_ without a test.
    if (!store_ && c.kind != CommandKind::Fresh) openStore();
    // Actions of commands that need the game use engine_ without testing it, and rely on this
    // check.
    if (needsGame(c) && !engine_) {
      if (quitLine_)
        return error(c, c.word + ": the game quit at line " + std::to_string(quitLine_) + "; restart launches it again");
      return error(c, c.word + ": the game is not running");
    }
    for (const Action& row : actions())
      if (row.kind == c.kind) return row.act(*this, c);
    return error(c, c.word + ": the runner does not know this command");
  }

  // What each command of the language does to the run.
  struct Action {
    CommandKind kind;
    // Returns false on a script error. A failed expectation still returns true.
    bool (*act)(ScriptRun&, const Command&);
  };
  static const std::vector<Action>& actions() {
    using K = CommandKind;
    using R = ScriptRun;
    using C = const Command&;
    // The lambdas capture nothing and get the run as an argument, so one static table serves all
    // runs.
    static const std::vector<Action> rows = {
        {K::Fresh, [](R& r, C) { r.freshStore(); return true; }},
        {K::Pref, [](R& r, C c) { r.store_->setInt(c.name, static_cast<int>(c.integer)); return true; }},
        {K::PrefFloat, [](R& r, C c) { r.store_->setFloat(c.name, static_cast<float>(c.number)); return true; }},
        {K::Online,
         [](R& r, C c) {
           // Remembered for the next launch and, when a game is running, applied to it at once.
           r.reachability_ = c.reachability;
           if (r.engine_) r.engine_->service<Application>().setReachabilityOverride(r.reachability_);
           return true;
         }},
        {K::Ads,
         [](R&, C c) {
           ads::AdsConfig::global().set(c.name, c.ads);
           if (c.adsCap) ads::AdsConfig::global().setFrequencyCap(*ads::formatFromName(c.name), *c.adsCap);
           return true;
         }},
        {K::Seed, [](R&, C c) { Random::global().setSeed(static_cast<uint64_t>(c.integer)); return true; }},
        {K::FrameTime, [](R& r, C c) { r.frameTime_ = c.number; return true; }},
        {K::Screen,
         [](R& r, C c) {
           // The width arrives in `integer` and the height in `number`.
           r.screenWidth_ = static_cast<float>(c.integer);
           r.screenHeight_ = static_cast<float>(c.number);
           if (r.engine_) r.engine_->service<PointerRouter>().setScreenSize(r.screenWidth_, r.screenHeight_);
           return true;
         }},
        {K::Boot, [](R& r, C c) { return r.launch(c); }},
        {K::Restart, [](R& r, C c) { return r.launch(c); }},
        {K::Goto,
         [](R& r, C c) {
           if (r.engine_->buildIndexOf(c.name) < 0)
             return r.error(c, "goto: unknown scene \"" + c.name + "\" (not in the build order)");
           if (!r.engine_->loadSceneNow(c.name)) return r.error(c, "goto: " + r.engine_->lastSceneError());
           return true;
         }},
        {K::Run, [](R& r, C c) { r.advance(c, r.framesFor(c.number)); return true; }},
        {K::Frames, [](R& r, C c) { r.advance(c, c.integer); return true; }},
        {K::Until, [](R& r, C c) { r.until(c); return true; }},
        {K::Expect, [](R& r, C c) { r.expect(c); return true; }},
        {K::Click, [](R& r, C c) { return r.click(c); }},
        {K::Toggle, [](R& r, C c) { return r.toggle(c); }},
        {K::Slide, [](R& r, C c) { return r.slide(c); }},
        {K::Call, [](R& r, C c) { return r.call(c); }},
        {K::Set, [](R& r, C c) { return r.set(c); }},
        {K::Key,
         [](R& r, C c) {
           Input& input = r.engine_->service<Input>();
           // An action that is neither Up nor Down does both, with no frame in between.
           if (c.keyAction != KeyAction::Up) input.pressKey(c.key);
           if (c.keyAction != KeyAction::Down) input.releaseKey(c.key);
           return true;
         }},
        {K::Hold,
         [](R& r, C c) {
           r.engine_->service<Input>().setControlHeld(c.control, true, kControlSourceQa);
           r.advance(c, r.framesFor(c.number));
           // The game may have quit while the control was held, and then there is nothing to
           // release it on.
           if (r.engine_) r.engine_->service<Input>().setControlHeld(c.control, false, kControlSourceQa);
           return true;
         }},
        {K::Touch, [](R& r, C c) { return r.touch(c); }},
        {K::Enter, [](R& r, C c) { return r.enter(c); }},
        {K::Place, [](R& r, C c) { return r.place(c); }},
        {K::TimeScale, [](R& r, C c) { r.engine_->time().timeScale = c.number; return true; }},
        {K::Screenshot, [](R& r, C c) { r.screenshot(c); return true; }},
        {K::Show, [](R& r, C c) { r.show(c); return true; }},
        {K::Replay, [](R& r, C c) { return r.replay(c); }},
    };
    return rows;
  }

  void screenshot(const Command& c) {
    if (!options_.render.screenshot) {
      // A note and not a failure, so the same script can run with and without rendering.
      note(c, "screenshot " + c.name + ": headless run, nothing written");
      return;
    }
    std::string why;
    if (!options_.render.screenshot(*engine_, c.name, why)) failed(c, "screenshot " + c.name + ": " + why);
  }

  bool replay(const Command& c) {
    if (!options_.replay) return error(c, "replay: this build plays no rides");
    // "last" and absolute paths are passed on as written. Otherwise "a.ride" named in "qa/run.qa"
    // becomes "qa/a.ride"; a script path without a slash leaves the name unchanged.
    std::string file = c.name;
    // A ride file beside the script is found from any working directory.
    if (file != "last" && !file.empty() && file.front() != '/') {
      const size_t slash = script_.file.rfind('/');
      if (slash != std::string::npos) file = script_.file.substr(0, slash + 1) + file;
    }
    std::string why;
    // The replay steps the game itself, so it is handed the render hook that frame() would call.
    const auto frame = [this](Engine& game) {
      if (options_.render.frame) options_.render.frame(game);
    };
    if (!options_.replay(*engine_, file, frame, why)) return error(c, "replay " + c.name + ": " + why);
    return true;
  }

  // In a command, a path that leads nowhere is a script error. Expectations call resolve()
  // themselves and turn it into a failed check.
  bool target(const Command& c, const Path& p, Target& t) {
    std::string why;
    if (resolve(*engine_, p, t, why)) return true;
    return error(c, c.word + ": bad path " + p.text + ": " + why);
  }

  // The component a FIELD is read from: the named type's, else the first on the
  // object that has the field (the one the path led to first).
  static Component* fieldHolder(const Target& t, const Path& p, const std::string& field) {
    // With a type in the path, resolve() has already set the component to one of that type, and no
    // other component may stand in for it.
    if (!p.type.empty()) return t.component;
    return componentWithField(*t.object, t.component, field);
  }

  // A control that cannot be used counts as a failed expectation, so the callers go on and return
  // true.
  template <class Control>
  bool usable(const Command& c, Control& control, const char* what) {
    std::string why;
    if (control.canInteract(&why)) return true;
    failed(c, std::string("expected a usable ") + what + " at " + c.path.text + ", got: " + why);
    return false;
  }

  bool click(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    // Calls the control directly, so it does not matter whether something covers it; touch() is
    // the command that tests that. An object with both controls is clicked as a button.
    if (auto* b = componentOf<Button>(t)) {
      if (usable(c, *b, "button")) b->click();
      return true;
    }
    if (auto* tg = componentOf<Toggle>(t)) {
      if (usable(c, *tg, "toggle")) tg->click();
      return true;
    }
    return error(c, "click: " + t.object->path() + " has no Button or Toggle");
  }

  // Where a finger on the middle of the element lands, and what it meets there:
  // empty when the element itself (or one of its children) is on top.
  struct Reach {
    float x = 0, y = 0;
    std::string blockedBy;
  };
  Reach reach(GameObject& object, const ScreenRect& rect) {
    auto& pointer = engine_->service<PointerRouter>();
    // The middle of the rectangle: x 100, y 50, width 40 and height 20 give the point (120, 60).
    Reach r{rect.x + rect.width / 2, rect.y + rect.height / 2, {}};
    if (r.x < 0 || r.y < 0 || r.x > pointer.screenWidth() || r.y > pointer.screenHeight()) {
      r.blockedBy = "its middle off the screen";
      return r;
    }
    const auto top = pointer.raycast(r.x, r.y);
    GameObject* hit = top ? top->graphic->gameObject() : nullptr;
    bool onTarget = false;
    // Walks up from the graphic that was hit, so a label inside a button counts as the button.
    for (GameObject* go = hit; go && !onTarget; go = go->parent()) onTarget = go == &object;
    if (!onTarget) r.blockedBy = hit ? hit->path() : std::string("nothing there");
    return r;
  }

  // A finger on the middle of a UI element through the pointer, as a player's:
  // whatever the screen shows on top there is what it presses.
  bool touch(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    auto& pointer = engine_->service<PointerRouter>();
    const auto rect = screenRect(*t.object, pointer.screenWidth(), pointer.screenHeight());
    // An object without a canvas is a mistake in the script, while one that is covered or off the
    // screen is a failed expectation.
    if (!rect) return error(c, "touch: " + t.object->path() + " is not on a canvas");
    const Reach r = reach(*t.object, *rect);
    if (!r.blockedBy.empty()) {
      failed(c, "expected to touch " + c.path.text + ", got " + r.blockedBy);
      return true;
    }
    pointer.press(r.x, r.y);
    advance(c, framesFor(c.number));
    // `pointer` is not used here, because a quit during the frames destroys the Engine it belongs
    // to. The service is fetched again once engine_ is known to be there.
    if (engine_) engine_->service<PointerRouter>().release(r.x, r.y);
    return true;
  }

  bool toggle(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    auto* tg = componentOf<Toggle>(t);
    if (!tg) return error(c, "toggle: " + t.object->path() + " has no Toggle");
    // Sets the wanted state and does not flip it, so repeating the command leaves the toggle as it
    // is.
    if (usable(c, *tg, "toggle")) tg->setIsOn(c.flag);
    return true;
  }

  bool slide(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    const float v = static_cast<float>(c.number);
    if (auto* s = componentOf<Slider>(t)) {
      if (usable(c, *s, "slider")) s->setValue(v);
      return true;
    }
    if (auto* s = componentOf<Scrollbar>(t)) {
      if (usable(c, *s, "scroll bar")) s->setValue(v);
      return true;
    }
    return error(c, "slide: " + t.object->path() + " has no Slider or Scrollbar");
  }

  // What a written value stands for: the text as written where text is wanted,
  // what a path names where a reference is wanted, else the value itself.
  bool argument(const Command& c, const Literal& lit, bool wantsText, bool wantsObject, Value& out) {
    // A written none skips this branch and comes out as a null value, which clears a reference.
    if (wantsObject && !lit.value.isNull()) {
      Path p;
      std::string why;
      if (!parsePath(lit.raw, p, why)) return error(c, c.word + ": bad path \"" + lit.raw + "\": " + why);
      Target t;
      if (!target(c, p, t)) return false;
      out = t.component ? Value(static_cast<Object*>(t.component)) : Value(static_cast<Object*>(t.object));
      return true;
    }
    // Where text is wanted, the raw form keeps an unquoted 007 as "007" and not as the number 7.
    out = wantsText && !lit.value.isNull() ? Value(lit.raw) : lit.value;
    return true;
  }

  bool call(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    Object* on = t.component ? static_cast<Object*>(t.component) : static_cast<Object*>(t.object);
    // Looked up before the call, because the argument type it declares decides how the written
    // value is read.
    const OpInfo* info = nullptr;
    if (t.component) {
      if (const TypeInfo* type = t.component->typeInfo()) info = type->op(c.name);
    } else {
      for (auto& o : gameObjectOps())
        if (o.name == c.name) info = &o;
    }
    if (!info) return error(c, "call: " + describe(Value(on)) + " has no operation \"" + c.name + "\"");
    Value arg;
    if (c.arg && !argument(c, *c.arg, info->argType == "string", info->argType == "object", arg)) return false;
    // A null pointer stands for a call without an argument.
    std::string err = callOp(*on, c.name, c.arg ? &arg : nullptr);
    if (!err.empty()) return error(c, "call: " + c.name + ": " + err);
    return true;
  }

  bool set(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    Component* holder = fieldHolder(t, c.path, c.field[0].name);
    if (!holder) return error(c, "set: no component of " + t.object->path() + " has a field \"" + c.field[0].name + "\"");
    Value current;
    std::string why;
    // Proves that the path exists before anything is changed; the kind of the present value also
    // decides how the new one is read.
    if (!readField(*holder, c.field, current, why)) return error(c, "set: " + why);
    const Literal& lit = *c.arg;
    // An empty reference reads as null and does not tell its type, so the first character decides:
    // a value that starts with one of these is resolved as a path.
    const bool pathLike = !lit.raw.empty() && std::string_view("/*?#").find(lit.raw[0]) != std::string_view::npos;
    const bool reference = (current.isObject() || current.isNull()) && pathLike;
    Value v;
    if (!argument(c, lit, current.isString(), reference, v)) return false;
    if (!writeField(*holder, c.field, v, why)) return error(c, "set: " + c.fieldText + ": " + why);
    return true;
  }

  bool enter(const Command& c) {
    // Both paths are resolved before anything happens, so a bad second one leaves the game
    // untouched.
    Target volume, other;
    if (!target(c, c.path, volume) || !target(c, c.other, other)) return false;
    // No real contact could happen with a switched-off object.
    for (const Target* t : {&volume, &other})
      if (!t->object->activeInHierarchy())
        return error(c, "enter: " + t->object->path() + " is inactive, so nothing can touch it");
    if (!engine_->service<Physics>().sendTriggerEnter(*volume.object, *other.object))
      return error(c, "enter: " + volume.object->path() + " needs a trigger collider and " + other.object->path() +
                          " a collider");
    return true;
  }

  bool place(const Command& c) {
    Target t;
    if (!target(c, c.path, t)) return false;
    Transform& tr = t.object->transform();
    // A given yaw replaces the whole rotation, so any tilt is lost. Without one the present
    // rotation stays.
    const Quat rotation = c.yaw ? Quat::euler(0, *c.yaw, 0) : tr.rotation();
    if (auto* body = t.object->getComponent<Rigidbody>()) body->teleport(c.position, rotation);
    else tr.setPositionAndRotation(c.position, rotation);
    return true;
  }

  // Prints without judging: a path or field that cannot be found is noted and changes neither the
  // counts nor the outcome.
  void show(const Command& c) {
    Target t;
    std::string why;
    if (!resolve(*engine_, c.path, t, why)) {
      note(c, "show " + c.path.text + ": " + why);
      return;
    }
    if (c.field.empty()) {
      const Transform& tr = t.object->transform();
      note(c, "show " + t.object->path() + " position " + vec(tr.position()) + " rotation " + vec(tr.eulerAngles()) +
                  (t.object->activeInHierarchy() ? "" : " (inactive)"));
      return;
    }
    Component* holder = fieldHolder(t, c.path, c.field[0].name);
    Value v;
    if (!holder) why = "no component of " + t.object->path() + " has a field \"" + c.field[0].name + "\"";
    // When there is no holder, `why` already has its text and the read is skipped.
    if (holder && readField(*holder, c.field, v, why)) note(c, "show " + c.path.text + " " + c.fieldText + " = " + describe(v));
    else note(c, "show " + c.path.text + " " + c.fieldText + ": " + why);
  }

  // ---------------------------------------------------------------- expectations

  void expect(const Command& c) {
    Check r = evaluate(c.expect);
    if (r.holds) ++outcome_.passed;
    else failed(c, "expected " + c.expect.text + ", got " + r.got);
  }

  void until(const Command& c) {
    const int64_t frames = framesFor(c.maxSeconds);
    // Checked once before any frame, so a condition that already holds passes without time moving.
    // With 30 frames there are up to 31 checks.
    Check r = evaluate(c.expect);
    // Frame by frame the value is only tested; it is described once, if it never holds.
    quiet_ = true;
    for (int64_t i = 0; !r.holds && i < frames; ++i) {
      if (!frame(c)) {
        quiet_ = false;
        // frame() also returns false when a scene failed to load. That is already reported as a
        // script error and must not count as a failure too.
        if (!outcome_.error) failed(c, "expected " + c.expect.text + " before the game quit");
        return;
      }
      r = evaluate(c.expect);
    }
    quiet_ = false;
    // On a timeout the expectation is evaluated once more with quiet_ off, to get the description
    // for the message.
    if (r.holds) ++outcome_.passed;
    else failed(c, "expected " + c.expect.text + " within " + number(c.maxSeconds) + " s, got " + evaluate(c.expect).got);
  }

  static Check flag(bool have, bool want) { return {have == want, have ? "true" : "false"}; }

  Check compared(const Value& got, const Expectation& e) {
    std::string why;
    // `why` is filled when the two kinds cannot be compared, and then follows the value in the
    // message.
    bool holds = compare(got, e.op, e.value, why);
    if (quiet_) return {holds, {}};
    return {holds, why.empty() ? describe(got) : describe(got) + " (" + why + ")"};
  }

  // A missing object or component leaves `r.holds` false and puts the reason into `r.got`, so
  // callers can return `r` as it is.
  template <class T>
  T* need(const Expectation& e, Check& r, const char* what) {
    Target t;
    std::string why;
    if (!resolve(*engine_, e.path, t, why)) {
      r.got = why;
      return nullptr;
    }
    T* c = componentOf<T>(t);
    if (!c) r.got = t.object->path() + " has no " + what;
    return c;
  }

  Check evaluate(const Expectation& e) {
    Check r;
    switch (e.kind) {
      case ExpectKind::Scene: return {engine_->activeSceneName() == e.name, "\"" + engine_->activeSceneName() + "\""};
      case ExpectKind::Active:
      case ExpectKind::Exists: {
        Target t;
        std::string why;
        bool found = resolve(*engine_, e.path, t, why);
        // For Exists, a path that does not resolve is itself an answer, and expecting false
        // passes.
        if (e.kind == ExpectKind::Exists) return {found == e.flag, found ? "true" : "false (" + why + ")"};
        // For Active, a missing object fails whichever state was expected.
        if (!found) return {false, why};
        return flag(t.object->activeInHierarchy(), e.flag);
      }
      case ExpectKind::Interactable:
        if (auto* s = need<Selectable>(e, r, "Button, Toggle, Slider or Scrollbar")) return flag(s->interactable, e.flag);
        return r;
      case ExpectKind::Touchable: {
        Target t;
        std::string why;
        if (!resolve(*engine_, e.path, t, why)) return {false, why};
        auto& pointer = engine_->service<PointerRouter>();
        const auto rect = t.object->activeInHierarchy()
                              ? screenRect(*t.object, pointer.screenWidth(), pointer.screenHeight())
                              : std::nullopt;
        // An inactive object, or one without a canvas, cannot be touched, so this holds when false
        // was expected.
        if (!rect) return {!e.flag, "false (" + t.object->path() + " is not shown on a canvas)"};
        const Reach reached = reach(*t.object, *rect);
        const bool touchable = reached.blockedBy.empty();
        return {touchable == e.flag, touchable ? "true" : "false (" + reached.blockedBy + " is there)"};
      }
      case ExpectKind::Pref:
      case ExpectKind::NoPref: {
        if (!store_->hasKey(e.name))
          return {e.kind == ExpectKind::NoPref, "no stored key \"" + e.name + "\""};
        const int i = store_->getInt(e.name);
        const float f = store_->getFloat(e.name);
        // When both readings agree, the value is taken as an integer and compares exactly with a
        // written integer. Otherwise the float is used, with the tolerance of compare().
        const Value v = f == static_cast<float>(i) ? Value(static_cast<int64_t>(i)) : Value(static_cast<double>(f));
        if (e.kind == ExpectKind::NoPref) return {false, describe(v)};
        return compared(v, e);
      }
      case ExpectKind::Text:
        if (auto* t = need<Text>(e, r, "Text")) return compared(Value(t->text), e);
        return r;
      case ExpectKind::Field: return field(e);
      case ExpectKind::TimeScale: return compared(Value(engine_->time().timeScale), e);
      case ExpectKind::Log:
      case ExpectKind::NoLog: {
        // Counts from the last launch, so lines of an earlier run in the same script do not
        // matter.
        int n = Log::count(e.name, logStart_);
        return {(n > 0) == (e.kind == ExpectKind::Log), std::to_string(n) + " lines since boot"};
      }
      case ExpectKind::LogCount: return compared(Value(Log::count(e.name, logStart_)), e);
      case ExpectKind::Sound:
        if (auto* s = need<AudioSource>(e, r, "AudioSource"))
          return {e.name == stateName(s->state()), stateName(s->state())};
        return r;
      case ExpectKind::Listener: return compared(Value(engine_->service<Audio>().listenerVolume()), e);
      case ExpectKind::Vibrations: return compared(Value(engine_->service<Application>().vibrationCount()), e);
      case ExpectKind::Opened: {
        const auto& urls = engine_->service<Application>().openedUrls();
        // The first matching address returns at once. Without a match, `got` ends as the list of
        // what was opened.
        std::string got = urls.empty() ? "nothing opened" : "";
        for (auto& u : urls) {
          if (u == e.name) return {true, ""};
          got += (got.empty() ? "\"" : ", \"") + u + "\"";
        }
        return {false, got};
      }
      case ExpectKind::Ads: {
        const ads::Format f = *ads::formatFromName(e.name);
        ads::AdsSdk& sdk = engine_->service<ads::AdsSdk>();
        // "visible" asks about the banner; any other field compares how many ads of the format
        // were shown.
        if (e.fieldText == "visible") return flag(sdk.bannerVisible(f), e.flag);
        return compared(Value(sdk.shownCount(f)), e);
      }
      case ExpectKind::Toggle:
        if (auto* t = need<Toggle>(e, r, "Toggle")) return {t->isOn == e.flag, t->isOn ? "on" : "off"};
        return r;
      case ExpectKind::Value: {
        Target t;
        std::string why;
        if (!resolve(*engine_, e.path, t, why)) return {false, why};
        if (auto* s = componentOf<Slider>(t)) return compared(Value(s->value), e);
        if (auto* s = componentOf<Scrollbar>(t)) return compared(Value(s->value), e);
        return {false, t.object->path() + " has no Slider or Scrollbar"};
      }
      case ExpectKind::Fill:
        if (auto* i = need<Image>(e, r, "Image")) return compared(Value(i->fillAmount), e);
        return r;
      case ExpectKind::Sprite:
        // An image without a sprite gives a null value, which compares with none.
        if (auto* i = need<Image>(e, r, "Image")) return compared(i->sprite ? Value(i->sprite->name) : Value(), e);
        return r;
      case ExpectKind::Layout: {
        std::vector<const GameObject*> sliding;
        for (const Path& p : e.sliding) {
          Target t;
          std::string why;
          if (!resolve(*engine_, p, t, why)) return {false, why};
          sliding.push_back(t.object);
        }
        // The layout is checked on each screen in kLayoutScreens, whatever size the script set.
        // Faults from all of them are joined, each with its size in front, as in "1024x768: ...".
        std::string faults;
        for (const auto& [w, h] : kLayoutScreens)
          for (const std::string& f : layoutFaults(*engine_, w, h, sliding))
            faults += (faults.empty() ? "" : "; ") + std::to_string(static_cast<int>(w)) + "x" +
                      std::to_string(static_cast<int>(h)) + ": " + f;
        return {faults.empty(), faults.empty() ? "clean" : faults};
      }
      case ExpectKind::Enabled: {
        Target t;
        std::string why;
        if (!resolve(*engine_, e.path, t, why)) return {false, why};
        // Whether something is enabled belongs to a component, so a path that ends at an object
        // fails whichever state was expected.
        if (!t.component) return {false, e.path.text + " names an object, not a component"};
        return flag(t.component->enabled(), e.flag);
      }
    }
    return r;
  }

  Check field(const Expectation& e) {
    Target t;
    std::string why;
    if (!resolve(*engine_, e.path, t, why)) return {false, why};
    Component* holder = fieldHolder(t, e.path, e.field[0].name);
    if (!holder) return {false, "no component of " + t.object->path() + " has a field \"" + e.field[0].name + "\""};
    Value got;
    if (!readField(*holder, e.field, got, why)) return {false, why};
    // A bare word against an integer can only be the name of an enum value; compare() alone would
    // refuse text against a number.
    if (e.value.word && got.isInt()) {
      // An enum name: the field's own registration says which number it is.
      int64_t n = 0;
      if (!enumNumber(*holder, e.field, e.value.raw, n, why)) return {false, describe(got) + " (" + why + ")"};
      // The expectation is const and may be evaluated again on later frames, so the number goes
      // into a copy. If the name stands for 2, the field is then compared with 2 exactly.
      Expectation byNumber = e;
      byNumber.value.value = n;
      byNumber.value.word = false;
      return compared(got, byNumber);
    }
    return compared(got, e);
  }

  const Script& script_;
  const RunnerOptions& options_;
  std::ostream& out_;
  ScriptOutcome outcome_;
  std::string dataDir_;
  bool temporary_ = false;
  // Declared before engine_, so by member order too the game would be destroyed before its store.
  std::unique_ptr<PrefStore> store_;
  std::unique_ptr<Engine> engine_;
  // A frame is a fixed step of game time, not tied to the clock. A changed value lasts until the
  // script ends, across launches.
  double frameTime_ = 1.0 / 60.0;
  float screenWidth_ = 0, screenHeight_ = 0;  // of the UI layout; 0: the router's own
  size_t logStart_ = 0;
  // 0 while the game has not quit since the last launch.
  int quitLine_ = 0;
  bool quiet_ = false;  // evaluate without describing what was found
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace

// The game and store are closed when `run` goes out of scope, before the next script can start.
ScriptOutcome runScript(const Script& script, const RunnerOptions& options) {
  ScriptRun run(script, options);
  return run.run();
}

ScriptOutcome runScriptFile(const std::string& file, const RunnerOptions& options) {
  std::ostream& out = options.out ? *options.out : std::cout;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out << file << ": cannot read the script\n";
    // An unreadable file counts as a script error, with nothing passed or failed.
    return {0, 0, true};
  }
  std::stringstream text;
  text << in.rdbuf();
  Script script;
  std::vector<std::string> errors;
  // All the parse errors are printed, and no command of the script is run.
  if (!parseScript(file, text.str(), script, errors)) {
    for (auto& e : errors) out << e << "\n";
    return {0, 0, true};
  }
  return runScript(script, options);
}

int runScripts(const std::vector<std::string>& files, const RunnerOptions& options) {
  std::ostream& out = options.out ? *options.out : std::cout;
  int passed = 0, failed = 0;
  bool error = false;
  for (const std::string& f : files) {
    // An error in one script does not keep the following ones from running.
    ScriptOutcome o = runScriptFile(f, options);
    passed += o.passed;
    failed += o.failed;
    error = error || o.error;
  }
  out << passed << " passed, " << failed << " failed\n";
  out.flush();
  // An error outranks failures: three failed expectations and one script error give 2, the
  // failures alone give 1.
  return error ? 2 : failed ? 1 : 0;
}

}  // namespace engine::qa
