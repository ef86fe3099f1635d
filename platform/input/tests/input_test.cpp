/*
 * Drives Input through whole engine frames and checks what game code would see. Key and pointer
 * tests feed events between calls to step while a probe component notes the state in its update,
 * so the recorded list has one entry per frame and can be compared with an expected list. The
 * vehicle control tests read the values straight from Input instead. Cases that run in a loop
 * build their own Engine, since held keys and fed events belong to the Input of one run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

using engine::Engine;
using engine::Input;
using engine::KeyCode;
using engine::VehicleControl;

namespace {

constexpr double kFrame = 1.0 / 60;

// Samples what game code sees during its frame step.
struct KeyProbe : engine::Component {
  KeyCode key = KeyCode::Space;
  std::vector<std::string> seen;
  void update() override {
    auto& in = engine().service<Input>();
    std::string s;
    // Holds only while no key other than the probed one is fed; a case that presses a second key
    // would fail here.
    EXPECT_EQ(in.anyKeyDown(), in.getKeyDown(key));
    s += in.getKeyDown(key) ? 'D' : '-';
    s += in.getKey(key) ? 'H' : '-';
    s += in.getKeyUp(key) ? 'U' : '-';
    seen.push_back(s);
  }
};

struct PointerProbe : engine::Component {
  std::vector<std::string> seen;
  std::vector<float> mouseX, mouseY;
  void update() override {
    auto& in = engine().service<Input>();
    std::string s;
    s += in.pointerDown() ? 'D' : '-';
    s += in.pointerHeld() ? 'H' : '-';
    s += in.pointerUp() ? 'U' : '-';
    seen.push_back(s);
    mouseX.push_back(in.getAxis("Mouse X"));
    mouseY.push_back(in.getAxis("Mouse Y"));
  }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
  Engine engine;
  Input& input = engine.service<Input>();
};

struct KeyCase {
  const char* name;
  // Feeds before each frame: "p" press, "r" release, "pr" both, "" nothing.
  std::vector<std::string> feeds;
  std::vector<std::string> expected;
};

TEST_F(InputTest, KeyEdgesAcrossFrames) {
  // Events of one key keep their order. When press, release and press are fed together, the first
  // frame takes the press, the second the release and the third the last press, which gives down,
  // up, down although nothing more was fed.
  const std::vector<KeyCase> cases = {
      {"press then hold then release", {"p", "", "", "r", ""}, {"DH-", "-H-", "-H-", "--U", "---"}},
      {"tap between two frames is not lost", {"pr", "", ""}, {"DH-", "--U", "---"}},
      {"tap, then press again before the up frame", {"prp", "", ""}, {"DH-", "--U", "DH-"}},
      {"repeated press while held is no new edge", {"p", "p", "r"}, {"DH-", "-H-", "--U"}},
      {"release of a key never pressed is nothing", {"r", ""}, {"---", "---"}},
  };
  for (const auto& c : cases) {
    Engine run;
    auto& in = run.service<Input>();
    auto* probe = run.createObject("Probe")->addComponent<KeyProbe>();
    for (const auto& f : c.feeds) {
      for (char ch : f) {
        if (ch == 'p') in.pressKey(KeyCode::Space);
        if (ch == 'r') in.releaseKey(KeyCode::Space);
      }
      run.step(kFrame);
    }
    EXPECT_EQ(probe->seen, c.expected) << c.name;
  }
}

TEST_F(InputTest, BackKeyIsEscapeDownThisFrameOnly) {
  // One slot for each of the three steps; the probe writes without a bounds check, so a further
  // step needs a further slot.
  bool backSeen[3] = {};
  struct BackProbe : engine::Component {
    bool* out = nullptr;
    int frame = 0;
    void update() override { out[frame++] = engine().service<Input>().backPressed(); }
  };
  auto* p = engine.createObject("Back")->addComponent<BackProbe>();
  p->out = backSeen;
  input.pressKey(KeyCode::Escape);
  engine.step(kFrame);
  engine.step(kFrame);
  input.releaseKey(KeyCode::Escape);
  engine.step(kFrame);
  EXPECT_TRUE(backSeen[0]);
  EXPECT_FALSE(backSeen[1]);
  EXPECT_FALSE(backSeen[2]);
}

TEST_F(InputTest, KeyNamesRoundTripAndScriptNamesResolve) {
  // Runs up to Count, so a key added to the enum is covered here without a change and needs a name
  // that maps back to it.
  for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(engine::keyFromName(engine::keyName(key)), key) << engine::keyName(key);
  }
  EXPECT_EQ(engine::keyFromName("escape"), KeyCode::Escape);
  EXPECT_EQ(engine::keyFromName("Space"), KeyCode::Space);
  EXPECT_EQ(engine::keyFromName("return"), KeyCode::Return);
  EXPECT_EQ(engine::keyFromName("c"), KeyCode::C);
  EXPECT_EQ(engine::keyFromName("z"), KeyCode::Z);
  EXPECT_EQ(engine::keyFromName("left"), KeyCode::Left);
  EXPECT_EQ(engine::keyFromName("down"), KeyCode::Down);
  EXPECT_EQ(engine::keyFromName("f11"), KeyCode::F11);
  EXPECT_EQ(engine::keyFromName("F12"), KeyCode::F12);
  EXPECT_FALSE(engine::keyFromName("f13").has_value());
  EXPECT_FALSE(engine::keyFromName("").has_value());
}

TEST_F(InputTest, PointerEdgesAndMouseAxes) {
  auto* probe = engine.createObject("Probe")->addComponent<PointerProbe>();
  input.pressPointer(100, 100);  // a press far from the last position is no movement
  engine.step(kFrame);
  input.releasePointer(100, 100);
  engine.step(kFrame);
  input.pressPointer(100, 100);
  engine.step(kFrame);
  // Two moves before one step add up: x goes from 100 to 130 and y from 100 to 90, so at 0.1 per
  // pixel the fourth frame reads 3 and -1.
  input.movePointer(110, 95);
  input.movePointer(130, 90);
  engine.step(kFrame);
  engine.step(kFrame);
  input.releasePointer(130, 90);
  engine.step(kFrame);
  // Both edges are fed before one step, yet they show in separate frames, which is why a second
  // step follows before the list is compared.
  input.pressPointer(130, 90);
  input.releasePointer(130, 90);
  engine.step(kFrame);
  engine.step(kFrame);

  EXPECT_EQ(probe->seen, (std::vector<std::string>{"DH-", "--U", "DH-", "-H-", "-H-", "--U", "DH-", "--U"}));
  // Counting the press as movement from the initial position at 0 would give 10 here.
  EXPECT_FLOAT_EQ(probe->mouseX[0], 0.0f);
  EXPECT_FLOAT_EQ(probe->mouseX[3], 3.0f);   // 30 px right
  EXPECT_FLOAT_EQ(probe->mouseY[3], -1.0f);  // 10 px down
  EXPECT_FLOAT_EQ(probe->mouseX[4], 0.0f);   // no movement, no axis
  EXPECT_EQ(input.pointerPosition(), (engine::ScreenPoint{130, 90}));
  EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, VehicleControlsCombineEverySource) {
  using Setup = std::function<void(Input&)>;
  struct Case {
    const char* name;
    Setup setup;
    float throttle, brake, lean;
  };
  // Copies the control and source into the returned function, which runs later, once each case has
  // its own Input.
  const auto held = [](VehicleControl c, int src) { return [=](Input& in) { in.setControlHeld(c, true, src); }; };
  // Throttle and brake stay within 0..1 and lean within -1..1: a pad at 3, -1, 7 reads 1, 0, 1.
  // Lean adds its two sides up, so a held right with the pad at -0.25 gives 1 - 0.25 = 0.75, and
  // left with right gives 0.
  const std::vector<Case> cases = {
      {"nothing", [](Input&) {}, 0, 0, 0},
      {"up arrow", [](Input& in) { in.pressKey(KeyCode::Up); }, 1, 0, 0},
      {"w and s", [](Input& in) { in.pressKey(KeyCode::W); in.pressKey(KeyCode::S); }, 1, 1, 0},
      {"down arrow", [](Input& in) { in.pressKey(KeyCode::Down); }, 0, 1, 0},
      {"a leans left", [](Input& in) { in.pressKey(KeyCode::A); }, 0, 0, -1},
      {"right arrow leans right", [](Input& in) { in.pressKey(KeyCode::Right); }, 0, 0, 1},
      {"left and right cancel", [](Input& in) { in.pressKey(KeyCode::Left); in.pressKey(KeyCode::D); }, 0, 0, 0},
      {"gamepad alone", [](Input& in) { in.setGamepadAxes(0.4f, 0.25f, -0.5f); }, 0.4f, 0.25f, -0.5f},
      {"gamepad out of range is clamped", [](Input& in) { in.setGamepadAxes(3, -1, 7); }, 1, 0, 1},
      {"on-screen throttle beats a light gamepad",
       [&](Input& in) { held(VehicleControl::Throttle, engine::kControlSourceOnScreen)(in); in.setGamepadAxes(0.3f, 0, 0); },
       1, 0, 0},
      {"qa right plus gamepad left", [&](Input& in) { held(VehicleControl::Right, engine::kControlSourceQa)(in); in.setGamepadAxes(0, 0, -0.25f); },
       0, 0, 0.75f},
      {"qa brake", held(VehicleControl::Brake, engine::kControlSourceQa), 0, 1, 0},
      {"on-screen left", held(VehicleControl::Left, engine::kControlSourceOnScreen), 0, 0, -1},
  };
  for (const auto& c : cases) {
    Engine run;
    auto& in = run.service<Input>();
    c.setup(in);
    // Key presses become visible only at the start of a frame, so the key cases would read 0
    // without this step.
    run.step(kFrame);
    EXPECT_FLOAT_EQ(in.throttle(), c.throttle) << c.name;
    EXPECT_FLOAT_EQ(in.brake(), c.brake) << c.name;
    EXPECT_FLOAT_EQ(in.lean(), c.lean) << c.name;
  }
}

TEST_F(InputTest, SourcesReleaseIndependently) {
  input.setControlHeld(VehicleControl::Throttle, true, engine::kControlSourceOnScreen);
  input.setControlHeld(VehicleControl::Throttle, true, engine::kControlSourceQa);
  input.setControlHeld(VehicleControl::Throttle, false, engine::kControlSourceOnScreen);
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  input.setControlHeld(VehicleControl::Brake, true, engine::kControlSourceQa);
  // One call drops both the throttle and the brake held by this source; the on-screen hold was
  // already gone, so both read 0.
  input.releaseControls(engine::kControlSourceQa);
  EXPECT_FLOAT_EQ(input.throttle(), 0);
  EXPECT_FLOAT_EQ(input.brake(), 0);

  // The keyboard holds through its key state: releasing the key lets go.
  input.pressKey(KeyCode::Up);
  engine.step(kFrame);
  EXPECT_TRUE(input.controlHeld(VehicleControl::Throttle));
  input.releaseKey(KeyCode::Up);
  engine.step(kFrame);
  EXPECT_FALSE(input.controlHeld(VehicleControl::Throttle));
  EXPECT_EQ(engine::vehicleControlFromName("brake"), VehicleControl::Brake);
  EXPECT_FALSE(engine::vehicleControlFromName("jump").has_value());
}

TEST_F(InputTest, AFreshRunStartsWithNothingHeld) {
  input.pressKey(KeyCode::Space);
  engine.step(kFrame);
  EXPECT_TRUE(input.getKey(KeyCode::Space));
  // Runs while the first engine still holds Space, so key state shared between engines would show
  // up here.
  Engine next;
  auto& fresh = next.service<Input>();
  next.step(kFrame);
  EXPECT_FALSE(fresh.getKey(KeyCode::Space));
}

}  // namespace
