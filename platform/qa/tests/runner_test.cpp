/*
 * Runs whole scripts against the fixture game and checks both the counts in the outcome and the
 * text the runner prints. Most tests go through run, which parses a script under the name r.qa and
 * collects its output, so messages are matched as "r.qa:" and a line number. The tests separate a
 * failed expectation, which is counted while the script goes on, from a script error, which stops
 * it. The last test uses runScripts on real files to check the exit code and the totals.
 */
#include "platform/qa/runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/qa/tests/fixture.h"

namespace engine::qa {
namespace {

namespace fs = std::filesystem;

struct Result {
  ScriptOutcome outcome;
  std::string output;
};

// Takes the options by value because it changes them: out is always pointed at the local stream,
// which lives until the text has been copied into the result. scenes is filled in only if the
// caller left it empty, so a test can bring its own installer.
Result run(const std::string& source, RunnerOptions options = {}) {
  Script script;
  std::vector<std::string> errors;
  // A script that does not parse fails the test here, with the first message if there is one.
  EXPECT_TRUE(parseScript("r.qa", source, script, errors)) << (errors.empty() ? "" : errors[0]);
  std::ostringstream out;
  options.out = &out;
  if (!options.scenes) options.scenes = fixture::installScenes;
  ScriptOutcome o = runScript(script, options);
  return {o, out.str()};
}

bool has(const std::string& output, const std::string& part) { return output.find(part) != std::string::npos; }

class TempDir {
 public:
  // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero byte. It
  // returns a pointer into that buffer, which path copies before the buffer goes away.
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qa-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path = mkdtemp(buf.data());
  }
  // Removes the directory with all its contents when the test's scope ends, also when an ASSERT
  // leaves the test early.
  ~TempDir() { fs::remove_all(path); }
  std::string path;
};

TEST(Runner, GivenDataDirIsSharedBetweenScriptsAndFreshEmptiesIt) {
  TempDir dir;
  RunnerOptions o;
  // The four runs below share this store. The first sets 5 and then has the game save 77, the
  // second sees 77, the third empties the store, and the fourth shows that it stayed empty for
  // later scripts.
  o.dataDir = dir.path + "/device";
  Result a = run("pref Coins 5\nboot Menu\nframes 2\ncall ?MenuLogic:QaProbe SaveCoins 77\n", o);
  ASSERT_FALSE(a.outcome.error) << a.output;
  Result b = run("expect pref Coins == 77\n", o);
  EXPECT_EQ(b.outcome.passed, 1) << b.output;
  Result c = run("fresh\nexpect nopref Coins\n", o);
  EXPECT_EQ(c.outcome.passed, 1) << c.output;
  Result d = run("expect nopref Coins\n", o);
  EXPECT_EQ(d.outcome.passed, 1) << d.output;
}

TEST(Runner, WithoutDataDirEachScriptStartsFromAnEmptyStore) {
  Result a = run("pref Coins 5\nexpect pref Coins == 5\n");
  EXPECT_EQ(a.outcome.passed, 1) << a.output;
  Result b = run("expect nopref Coins\n");
  EXPECT_EQ(b.outcome.passed, 1) << b.output;
}

TEST(Runner, SeedMakesRunsRepeatable) {
  // roll is drawn in the probe's start, so a frame has to pass before it is shown.
  const char* script = "boot\nframes 1\nshow /Services:QaProbe roll\n";
  Result first = run(std::string("seed 7\n") + script);
  Result again = run(std::string("seed 7\n") + script);
  Result other = run(std::string("seed 8\n") + script);
  ASSERT_TRUE(has(first.output, "roll = ")) << first.output;
  EXPECT_EQ(first.output, again.output);
  EXPECT_NE(first.output, other.output);
  // Without `seed`, every script starts from the runner's seed, not where the last left off.
  EXPECT_EQ(run(script).output, run(script).output);
  RunnerOptions seeded;
  seeded.seed = 7;
  auto roll = [](const std::string& output) { return output.substr(output.find("roll = ")); };
  EXPECT_EQ(roll(run(script, seeded).output), roll(first.output));
}

TEST(Runner, UntilGivesUpAfterItsMaximum) {
  Result r = run(
      "boot Menu\n"
      "until field ?MenuLogic:QaProbe hits == 1 max 0.5\n"
      "expect field ?MenuLogic:QaProbe elapsed == 0.5\n"
      "until scene Menu\n");
  // The one failure is the first until: hits stays 0 and the wait ends after 0.5 s of game time.
  // The script goes on, and the two passes are the check of elapsed and the second until, which
  // counts like an expectation once it is met.
  EXPECT_EQ(r.outcome.failed, 1);
  EXPECT_EQ(r.outcome.passed, 2) << r.output;
  EXPECT_TRUE(has(r.output, "r.qa:2: expected field ?MenuLogic:QaProbe hits == 1 within 0.5 s, got 0\n")) << r.output;
}

TEST(Runner, ClicksOnlyWhatAPlayerCouldClick) {
  Result r = run(
      "boot Menu\n"
      "click /Canvas/Locked\n"
      "click /Overlay/Close\n"
      "call \"/Canvas/Play Button\" SetActive false\n"
      "click \"/Canvas/Play Button\"\n"
      "expect field ?MenuLogic:QaProbe hits == 0\n"
      "toggle /Canvas/Locked on\n");
  EXPECT_EQ(r.outcome.failed, 3) << r.output;
  EXPECT_EQ(r.outcome.passed, 1) << r.output;
  EXPECT_TRUE(has(r.output, "r.qa:2: expected a usable button at /Canvas/Locked, got: Button on /Canvas/Locked is not interactable"))
      << r.output;
  EXPECT_TRUE(has(r.output, "r.qa:3: expected a usable button at /Overlay/Close, got: ")) << r.output;
  EXPECT_TRUE(has(r.output, "r.qa:5: expected a usable button at /Canvas/Play Button, got: ")) << r.output;
  EXPECT_TRUE(r.outcome.error);
  EXPECT_TRUE(has(r.output, "r.qa:7: toggle: /Canvas/Locked has no Toggle")) << r.output;
}

TEST(Runner, TouchPressesWhatTheScreenShowsOnTop) {
  // Everything on the fixture's canvas fills it: later siblings cover earlier ones.
  Result r = run(
      "boot Menu\n"
      "frames 1\n"
      "touch \"/Canvas/Play Button\" 0.1\n"
      "expect field ?MenuLogic:QaProbe hits == 0\n"
      "call /Canvas/Heart SetActive false\n"
      "touch \"/Canvas/Play Button\" 0.1\n"
      "expect field ?MenuLogic:QaProbe hits == 1\n"
      "touch ?MenuLogic 0.1\n");
  // Heart covers the button, so the first touch fails and hits stays 0. Once Heart is inactive the
  // same touch gets through and hits is 1, which gives the two passes. The last touch names an
  // object outside any canvas and ends in an error.
  EXPECT_EQ(r.outcome.failed, 1) << r.output;
  EXPECT_EQ(r.outcome.passed, 2) << r.output;
  EXPECT_TRUE(has(r.output, "r.qa:3: expected to touch /Canvas/Play Button, got /Canvas/Heart")) << r.output;
  EXPECT_TRUE(r.outcome.error);
  EXPECT_TRUE(has(r.output, "r.qa:8: touch: /MenuLogic is not on a canvas")) << r.output;
}

TEST(Runner, ScriptErrorsAtRunTimeStopTheScript) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"boot Menu\nclick /Nope\nexpect scene Menu", "r.qa:2: click: bad path /Nope: no root object \"Nope\""},
      {"boot Menu\nclick /Canvas/Title\nexpect scene Menu", "r.qa:2: click: /Canvas/Title has no Button or Toggle"},
      {"boot Menu\ngoto Nowhere\nexpect scene Menu", "r.qa:2: goto: unknown scene \"Nowhere\""},
      {"boot Nowhere\nexpect scene Menu", "r.qa:1: boot: unknown scene \"Nowhere\""},
      {"boot Menu\nenter /Canvas/Title ?MenuLogic\nexpect scene Menu", "r.qa:2: enter: /Canvas/Title needs a trigger collider"},
      {"boot Track\ncall \"#Finish\" SetActive false\nenter \"#Finish\" \"#Player\"\nexpect scene Track",
       "r.qa:3: enter: /Finish is inactive, so nothing can touch it"},
      {"boot Menu\ncall ?MenuLogic:QaProbe AddScore many\nexpect scene Menu", "r.qa:2: call: AddScore: expected int"},
      {"boot Menu\nset ?MenuLogic:QaProbe mood Grumpy\nexpect scene Menu", "r.qa:2: set: mood: "},
      {"boot Menu\nset ?MenuLogic:QaProbe Cp[9] 1\nexpect scene Menu", "r.qa:2: set: Cp has 3 slots"},
      {"boot Menu\ncall ?MenuLogic:QaProbe ShowPanel ?Nope\nexpect scene Menu", "r.qa:2: call: bad path ?Nope"},
      {"boot Menu\nframes 1\ncall ?MenuLogic:QaProbe Quit\nframes 5\nexpect scene Menu",
       "r.qa:4: the game quit\nr.qa:5: expect: the game quit at line 4; restart launches it again"},
  };
  for (auto& c : cases) {
    Result r = run(c.script);
    EXPECT_TRUE(r.outcome.error) << c.script;
    EXPECT_EQ(r.outcome.passed, 0) << c.script << "\n" << r.output;
    EXPECT_TRUE(has(r.output, c.message)) << c.script << "\ngave:\n" << r.output;
  }
}

// Asks for the next scene 0.75 s into the run, as a Play button behind a loading panel would.
class GoesToBroken : public Component {
 public:
  void update() override {
    waited_ += engine().time().deltaTime;
    // Keeps the answer of loadScene, so once a request is accepted it is not repeated on later
    // frames.
    if (waited_ >= 0.75 && !asked_) asked_ = engine().loadScene("Broken");
  }

 private:
  double waited_ = 0;
  bool asked_ = false;
};

TEST(Runner, ScenesThatCannotBeBuiltAreScriptErrors) {
  RunnerOptions o;
  // First case: the installer itself fails, before there is any scene to build, and its message
  // comes out at the boot command.
  o.scenes = [](Engine&, std::string& error) {
    error = "content/build_order.json: no such file";
    return false;
  };
  Result r = run("boot\nexpect scene Menu\n", o);
  EXPECT_TRUE(r.outcome.error);
  EXPECT_TRUE(has(r.output, "r.qa:1: boot: content/build_order.json: no such file")) << r.output;

  o.scenes = [](Engine& e, std::string&) {
    e.setBuildOrder({"Broken"});
    // Second case: installing works but building the first scene does not. The message again
    // belongs to boot, since that is the command that needed the scene.
    e.setSceneBuilder([](Engine&, const std::string&, std::vector<std::unique_ptr<GameObject>>&, std::string& err) {
      err = "Broken.json: /Canvas: unknown component type \"Buton\"";
      return false;
    });
    return true;
  };
  r = run("boot\n", o);
  EXPECT_TRUE(r.outcome.error);
  EXPECT_TRUE(has(r.output, "r.qa:1: boot: Broken.json: /Canvas: unknown component type \"Buton\"")) << r.output;

  // Asked for in play: the error stops the script at the command whose frames met it.
  o.scenes = [](Engine& e, std::string&) {
    // Menu comes first in the order, so a plain boot succeeds and Broken is met only when the
    // component asks for it.
    e.setBuildOrder({"Menu", "Broken"});
    e.setSceneBuilder([](Engine&, const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                         std::string& err) {
      if (name == "Broken") {
        err = "Broken.json: /Canvas: unknown component type \"Buton\"";
        return false;
      }
      roots.push_back(std::make_unique<GameObject>("Menu"));
      roots.back()->addComponent<GoesToBroken>();
      return true;
    });
    return true;
  };
  r = run("boot\nrun 0.5\nrun 1\nexpect scene Menu\n", o);
  EXPECT_TRUE(r.outcome.error);
  EXPECT_EQ(r.outcome.passed, 0);
  EXPECT_TRUE(has(r.output, "r.qa:3: scene \"Broken\" failed to load: Broken.json: /Canvas")) << r.output;
}

TEST(Runner, AdsSetUpTheSimulatedNetworksAndCountWhatWasShown) {
  TempDir dir;
  RunnerOptions o;
  o.dataDir = dir.path;
  Result r = run(
      "ads rewarded fail load=2 reward=no close=manual\n"
      "ads unit-7 silent\n"
      "boot Menu\n"
      "expect ads rewarded shown == 0\n"
      "expect ads banner visible false\n"
      "expect ads interstitial shown > 0\n"
      "screenshot " + dir.path + "/shot.png\n",
      o);
  EXPECT_FALSE(r.outcome.error) << r.output;
  EXPECT_EQ(r.outcome.passed, 2) << r.output;
  EXPECT_EQ(r.outcome.failed, 1) << r.output;
  EXPECT_TRUE(has(r.output, "r.qa:6: expected ads interstitial shown > 0, got 0")) << r.output;
  // The ad settings are global and still hold after the run. No rule was given for the unit "any",
  // so it gets the one for rewarded ads, while the rule for unit-7 goes by the unit's name and
  // holds even when it is asked about as a banner.
  const ads::Behaviour rewarded = ads::AdsConfig::global().behaviourFor("any", ads::Format::Rewarded);
  EXPECT_EQ(rewarded.answer, ads::Answer::Fail);
  EXPECT_DOUBLE_EQ(rewarded.loadSeconds, 2);
  EXPECT_FALSE(rewarded.reward);
  EXPECT_TRUE(rewarded.manualClose);
  EXPECT_EQ(ads::AdsConfig::global().behaviourFor("unit-7", ads::Format::Banner).answer, ads::Answer::Silent);
  EXPECT_TRUE(has(r.output, "r.qa:7: screenshot " + dir.path + "/shot.png: headless run, nothing written")) << r.output;
  // A headless run has no picture to save: the command reports that and goes on without leaving a
  // file.
  EXPECT_FALSE(fs::exists(dir.path + "/shot.png"));
}

TEST(Runner, AMinuteOfGameTimeTakesWellUnderASecond) {
  const auto start = std::chrono::steady_clock::now();
  Result r = run("boot Menu\nrun 60\nexpect field ?MenuLogic:QaProbe elapsed > 59.9\n");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // elapsed is a float summed over many frames and can end slightly off 60, so the script asks for
  // more than 59.9.
  EXPECT_EQ(r.outcome.passed, 1) << r.output;
  // Passes only if the runner steps through the frames without waiting for real time.
  EXPECT_LT(seconds, 1.0);
}

TEST(RunScripts, ExitCodeAndTotalsCoverEveryFile) {
  TempDir dir;
  // Returns the full path, which serves both as the argument to runScripts and as the start of the
  // messages to look for.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path + "/" + name) << text;
    return dir.path + "/" + name;
  };
  const std::string pass = write("pass.qa", "boot Menu\nexpect scene Menu\nexpect exists /Canvas true\n");
  const std::string fail = write("fail.qa", "boot Menu\nexpect scene Track\n");
  const std::string bad = write("bad.qa", "boot Menu\nexpect scene\n");
  // Runs the files with a new stream each time, so the text belongs to this call alone.
  auto runAll = [](std::vector<std::string> files, std::string& output) {
    std::ostringstream out;
    RunnerOptions o;
    o.scenes = fixture::installScenes;
    o.out = &out;
    int code = runScripts(files, o);
    output = out.str();
    return code;
  };
  std::string out;
  EXPECT_EQ(runAll({pass}, out), 0);
  // Compared as a whole: when all expectations pass, the totals are the only line printed.
  EXPECT_EQ(out, "2 passed, 0 failed\n");
  EXPECT_EQ(runAll({pass, fail}, out), 1);
  EXPECT_TRUE(has(out, fail + ":2: expected scene Track, got \"Menu\"\n")) << out;
  // The newline in front makes sure that the totals stand on a line of their own.
  EXPECT_TRUE(has(out, "\n2 passed, 1 failed\n")) << out;
  // The exit code is 0 if all passed, 1 after a failed expectation and 2 after a script error, and
  // 2 wins over 1. bad.qa does not parse and adds nothing to the totals, but pass.qa after it is
  // still run, hence 2 passed and 1 failed.
  EXPECT_EQ(runAll({fail, bad, pass}, out), 2);
  EXPECT_TRUE(has(out, bad + ":2: expect scene: usage")) << out;
  EXPECT_TRUE(has(out, "\n2 passed, 1 failed\n")) << out;
  // A script that cannot be read counts as an error too, not as an empty script that passes.
  EXPECT_EQ(runAll({dir.path + "/missing.qa"}, out), 2);
  EXPECT_TRUE(has(out, "missing.qa: cannot read the script")) << out;
}

}  // namespace
}  // namespace engine::qa
