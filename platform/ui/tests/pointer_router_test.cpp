/*
 * Drives the pointer router with presses, drags, releases and touches, and checks which control or
 * world object reacts. A press is offered to the UI first, where the topmost graphic that can be
 * hit leads to its control; without a hit, the world picker chooses an object. Whatever took the
 * press keeps receiving the drag until the release. Input is shared with the router through the
 * engine and is read by frame, so tests that look at it step the engine between pointer calls.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/on_screen_control.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/tests/ui_fixture.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

using namespace engine;
using engine::test::EventLog;
using engine::test::kFrame;
using engine::test::makeBox;
using engine::test::makeCanvas;

namespace {

// Records the pointer events it hears, and the mouse axis during its frame steps.
struct Spinner : Component, PointerHandler {
  std::vector<std::string> heard;
  std::vector<ScreenPoint> deltas;
  // Summed over frames, so a test can compare the axis with the total distance dragged.
  float axisSum = 0;
  void onPointerDown(const PointerEvent& e) override { heard.push_back("down " + pos(e)); }
  void onDrag(const PointerEvent& e) override {
    heard.push_back("drag " + pos(e));
    deltas.push_back(e.delta);
  }
  void onPointerUp(const PointerEvent& e) override { heard.push_back("up " + pos(e)); }
  void update() override {
    auto& in = engine().service<Input>();
    // The axis is read once in each frame step. Movement counts here only while the pointer is
    // held, so a test has to step after a drag for it to be added.
    if (in.pointerHeld()) axisSum += in.getAxis("Mouse X");
  }
  // Cuts the coordinates down to whole pixels, which keeps the recorded lines easy to compare as
  // text.
  static std::string pos(const PointerEvent& e) {
    return std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y));
  }
};

// The screen is the reference resolution, so canvas units are pixels and the
// centre of the screen is (960, 540).
class Router : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }

  Button* button(GameObject* parent, const std::string& name, Float2 pos, Float2 size, EventLog& log) {
    auto* b = makeBox(parent, name, {0.5f, 0.5f}, pos, size)->addComponent<Button>();
    log.attach(b->onClick);
    return b;
  }
  // The step between press and release gives components one frame with the pointer down, and the
  // last step lets the release settle before the next tap.
  void tap(float x, float y) {
    router.press(x, y);
    engine.step(kFrame);
    router.release(x, y);
    engine.step(kFrame);
  }

  Engine engine;
  // References to services owned by the engine, so engine has to stay declared above them.
  PointerRouter& router = engine.service<PointerRouter>();
  Input& input = engine.service<Input>();
};

// Under spans x 860 to 1060 and Over 910 to 1110. Therefore 1000 lies on both and 880 on the lower
// one alone.
TEST_F(Router, LaterSiblingOnTopGetsTheClick) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  EventLog under, over;
  button(canvas, "Under", {0, 0}, {200, 200}, under);
  button(canvas, "Over", {50, 0}, {200, 200}, over);
  engine.step(kFrame);

  tap(1000, 540);  // both overlap here
  EXPECT_EQ(under.calls, 0);
  EXPECT_EQ(over.calls, 1);
  tap(880, 540);  // only the lower one
  EXPECT_EQ(under.calls, 1);
  EXPECT_EQ(over.calls, 1);
}

TEST_F(Router, HigherSortOrderWinsOverHierarchyOrder) {
  // Created first on purpose: by hierarchy order Hud would be on top, so just the sort order can
  // give Popup the click.
  GameObject* popup = makeCanvas(engine, "Popup", 10);
  GameObject* hud = makeCanvas(engine, "Hud", 0);
  EventLog onPopup, onHud;
  button(popup, "Close", {0, 0}, {100, 100}, onPopup);
  button(hud, "Pause", {0, 0}, {100, 100}, onHud);
  engine.step(kFrame);

  tap(960, 540);
  EXPECT_EQ(onPopup.calls, 1);
  EXPECT_EQ(onHud.calls, 0);

  popup->getComponent<Canvas>()->setEnabled(false);  // a disabled canvas is not hit at all
  tap(960, 540);
  EXPECT_EQ(onPopup.calls, 1);
  EXPECT_EQ(onHud.calls, 1);
}

// A graphic that is hit passes the press up to the control it belongs to. The two later parts open
// a way through the upper button, first by raycastTarget and then by a canvas group.
TEST_F(Router, ChildGraphicsReachTheirControlAndPassThroughRules) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  EventLog below, above;
  button(canvas, "Below", {0, 0}, {300, 300}, below);
  Button* top = button(canvas, "Above", {0, 0}, {100, 100}, above);
  auto* label = makeBox(top->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {80, 40}, false)->addComponent<Text>();
  engine.step(kFrame);

  tap(960, 540);  // the label hits; its button takes it
  EXPECT_EQ(above.calls, 1);

  label->raycastTarget = false;
  // The label and the button's own image both have to stop catching rays; either one left on would
  // still hand the press to the upper button.
  top->gameObject()->getComponent<Image>()->raycastTarget = false;
  tap(960, 540);
  EXPECT_EQ(below.calls, 1);

  top->gameObject()->getComponent<Image>()->raycastTarget = true;
  // The image catches rays again, so it is now the group alone that lets the press fall through to
  // the lower button.
  top->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false;
  tap(960, 540);
  EXPECT_EQ(below.calls, 2);
  EXPECT_EQ(above.calls, 1);
}

TEST_F(Router, AClickNeedsPressAndReleaseOverAUsableButton) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  EventLog log;
  Button* b = button(canvas, "Play", {0, 0}, {100, 100}, log);
  bool pickerAsked = false;
  // Finds nothing but records that it was asked, which shows whether a press got past the UI.
  router.setWorldPicker([&](float, float) {
    pickerAsked = true;
    return nullptr;
  });
  engine.step(kFrame);

  router.press(960, 540);
  router.drag(1200, 540);
  router.release(1200, 540);  // slid off before letting go
  router.press(1200, 540);
  router.drag(960, 540);
  router.release(960, 540);  // began elsewhere
  EXPECT_EQ(log.calls, 0);

  // The press at x 1200 missed the button and went to the picker, so the flag has to be cleared
  // before the next check.
  pickerAsked = false;
  b->interactable = false;
  tap(960, 540);
  EXPECT_EQ(log.calls, 0);
  EXPECT_FALSE(pickerAsked) << "a disabled button still covers the world behind it";

  b->interactable = true;
  router.press(960, 540);
  engine.step(kFrame);
  // The press began on a usable button, so the missing click shows that usability is judged again
  // at release.
  canvas->addComponent<CanvasGroup>()->interactable = false;  // blocked while held
  engine.step(kFrame);
  router.release(960, 540);
  EXPECT_EQ(log.calls, 0);
}

TEST_F(Router, TogglesFlipOnClick) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  auto* t = makeBox(canvas, "Sound", {0.5f, 0.5f}, {0, 0}, {60, 60})->addComponent<Toggle>();
  EventLog log;
  log.attach(t->onValueChanged);
  engine.step(kFrame);
  tap(960, 540);
  tap(960, 540);
  // The toggle starts on, so the first tap logs 0 and the second 1.
  EXPECT_EQ(log.values, (std::vector<double>{0, 1}));
}

TEST_F(Router, DraggingASliderSetsItsValue) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  // 400 px wide track from x = 760 to 1160.
  auto* s = makeBox(canvas, "Music", {0.5f, 0.5f}, {0, 0}, {400, 40})->addComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  EventLog log;
  log.attach(s->onValueChanged);
  engine.step(kFrame);

  // A press already sets the value: (860 - 760) / 400 of the range 0 to 10 is 2.5. The drag to
  // 1060 gives 7.5, and the release adds no event because the value no longer changes.
  router.press(860, 540);
  router.drag(1060, 545);
  router.drag(1500, 545);  // past the end: clamped
  router.release(1500, 545);
  EXPECT_EQ(log.values, (std::vector<double>{2.5, 7.5, 10}));

  router.drag(760, 540);  // moving without a press changes nothing
  EXPECT_FLOAT_EQ(s->value, 10);

  // The fraction is now measured from the right end: (1160 - 1060) / 400 = 0.25, where left to
  // right would give 0.75.
  s->direction = SlideDirection::RightToLeft;
  s->wholeNumbers = true;
  router.press(1060, 540);
  router.release(1060, 540);
  EXPECT_FLOAT_EQ(s->value, 3);  // a quarter of the way from the right end: 2.5, rounded
}

TEST_F(Router, DraggingAVerticalScrollbarAccountsForTheHandle) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  // 400 px tall track from y = 340 to 740 with a 100 px handle.
  auto* bar = makeBox(canvas, "Levels", {0.5f, 0.5f}, {0, 0}, {20, 400})->addComponent<Scrollbar>();
  bar->direction = SlideDirection::BottomToTop;
  bar->size = 0.25f;
  engine.step(kFrame);
  // The handle leaves 400 - 100 = 300 px of travel, and its centre runs from y 390 to 690. The
  // middle, 540, is therefore (540 - 390) / 300 = 0.5.
  router.press(960, 390);  // handle centred 50 px up: the bottom end
  EXPECT_FLOAT_EQ(bar->value, 0);
  router.drag(960, 540);  // the middle
  EXPECT_FLOAT_EQ(bar->value, 0.5f);
  router.drag(960, 690);
  EXPECT_FLOAT_EQ(bar->value, 1);
  router.release(960, 690);
}

TEST_F(Router, OnScreenControlHoldsWhilePressed) {
  GameObject* hud = makeCanvas(engine, "Controls");
  auto* gas = makeBox(hud, "Gas", {1, 0}, {-100, 100}, {150, 150})->addComponent<OnScreenControl>();
  gas->control = VehicleControl::Throttle;
  auto* left = makeBox(hud, "Left", {0, 0}, {100, 100}, {150, 150})->addComponent<OnScreenControl>();
  left->control = VehicleControl::Left;
  engine.step(kFrame);

  // The gas control is pinned 100 px in from the right edge, so its centre is at x 1820 and it
  // ends at 1745 on the left. The drag to 1600 is well off it.
  router.press(1820, 100);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  EXPECT_FLOAT_EQ(input.lean(), 0);
  router.drag(1600, 100);  // sliding off keeps holding, as a thumb does
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  router.release(1600, 100);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(input.throttle(), 0);

  router.press(100, 100);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(input.lean(), -1);
  // The race countdown switches the control canvas off under the finger.
  hud->getComponent<Canvas>()->setEnabled(false);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(input.lean(), 0);
  // The finger lifts after the control has already let go, so this release finds no hold left to
  // end.
  router.release(100, 100);

  // A QA hold of the same control is its own source.
  input.setControlHeld(VehicleControl::Left, true, kControlSourceQa);
  hud->getComponent<Canvas>()->setEnabled(true);
  router.press(100, 100);
  // Ends just the hold that came from the screen control. The one set under the QA source remains,
  // so lean stays at -1.
  router.release(100, 100);
  EXPECT_FLOAT_EQ(input.lean(), -1);
}

TEST_F(Router, WithoutUiTheWorldPickerChoosesTheHandler) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  EventLog log;
  button(canvas, "Menu", {-800, 400}, {100, 100}, log);
  GameObject* bike = engine.createObject("Bike");
  GameObject* wheel = bike->createChild("Wheel");
  auto* spinner = bike->addComponent<Spinner>();
  std::vector<ScreenPoint> asked;
  router.setWorldPicker([&](float x, float y) -> GameObject* {
    asked.push_back({x, y});
    // Returns the child wheel although the handler sits on its parent, so the router has to search
    // upwards from the picked object.
    return x > 500 ? wheel : nullptr;
  });
  engine.step(kFrame);

  tap(160, 940);  // on the button: the world is not asked
  EXPECT_EQ(log.calls, 1);
  EXPECT_TRUE(asked.empty());

  router.press(900, 500);
  engine.step(kFrame);
  router.drag(930, 510);
  // Each drag gets a frame of its own, so that update() sees its movement on the mouse axis.
  engine.step(kFrame);
  router.drag(200, 510);  // off the object: the drag still belongs to it
  engine.step(kFrame);
  router.release(200, 510);
  engine.step(kFrame);
  EXPECT_EQ(spinner->heard, (std::vector<std::string>{"down 900,500", "drag 930,510", "drag 200,510", "up 200,510"}));
  ASSERT_EQ(spinner->deltas.size(), 2u);
  EXPECT_EQ(spinner->deltas[0], (ScreenPoint{30, 10}));
  // Deltas run from the previous pointer position and not from the press: 200 - 930 = -730.
  EXPECT_EQ(spinner->deltas[1], (ScreenPoint{-730, 0}));
  EXPECT_FLOAT_EQ(spinner->axisSum, (30 - 730) * Input::kMouseAxisPerPixel);

  spinner->heard.clear();
  tap(300, 300);  // the picker finds nothing there
  spinner->setEnabled(false);
  tap(900, 500);  // a disabled handler hears nothing
  EXPECT_TRUE(spinner->heard.empty());
  // One question for each of the three presses that missed the UI. The drags and the tap on the
  // menu button add none.
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(Router, OnlyTheFirstFingerIsThePointer) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  EventLog a, b;
  button(canvas, "A", {-300, 0}, {100, 100}, a);
  button(canvas, "B", {300, 0}, {100, 100}, b);
  engine.step(kFrame);

  router.touchDown(1, 660, 540);
  router.touchDown(2, 1260, 540);
  // The second finger goes down and up over B while the first still holds A, so B gets no click
  // and the pointer stays held.
  router.touchUp(2, 1260, 540);
  EXPECT_EQ(b.calls, 0);
  engine.step(kFrame);
  EXPECT_TRUE(input.pointerHeld());
  router.touchUp(1, 660, 540);
  EXPECT_EQ(a.calls, 1);
  // Once the first finger has lifted, the same second finger may become the pointer, so it is not
  // its id that kept it out.
  router.touchDown(2, 1260, 540);
  router.touchUp(2, 1260, 540);
  EXPECT_EQ(b.calls, 1);
}

TEST_F(Router, ScreenSizeScalesTheHitAreas) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  EventLog log;
  button(canvas, "Corner", {0, 0}, {100, 100}, log);
  // The search from the canvas must reach the button's layout. With anchors and pivot at the
  // top-right corner, the button sits exactly in the corner of the screen.
  canvas->getComponentInChildren<RectLayout>()->anchorMin = {1, 1};
  canvas->getComponentInChildren<RectLayout>()->anchorMax = {1, 1};
  canvas->getComponentInChildren<RectLayout>()->pivot = {1, 1};
  // At 2/3 scale the 100 unit button covers x from about 1213 and y from about 653. The tap at x
  // 1200 would be inside if the size were not scaled, and 1220 is inside either way.
  router.setScreenSize(1280, 720);
  engine.step(kFrame);
  tap(1280 - 80, 720 - 20);  // outside the 66.7 px corner square
  EXPECT_EQ(log.calls, 0);
  tap(1280 - 60, 720 - 20);
  EXPECT_EQ(log.calls, 1);
}

}  // namespace
