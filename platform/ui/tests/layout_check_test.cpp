// The layout check on small screens built in code: each case adds to a menu of
// two buttons side by side and names a fault it must report, or says none.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/tests/ui_fixture.h"
#include "platform/ui/text.h"

using namespace engine;
using engine::test::makeBox;
using engine::test::makeCanvas;

namespace {

constexpr float kW = 1920, kH = 1080;  // the canvases' reference size: one unit a pixel

// Members are initialised in declaration order, and each initialiser uses the ones before it: the
// engine, then the canvas, then the buttons. Measured from the screen's centre, Left spans x -350
// to -50 and Right 50 to 350, both y -60 to 60.
struct Screen {
  Engine engine;
  GameObject* canvas = makeCanvas(engine, "Canvas");
  GameObject* left = button(canvas, "Left", {-200, 0});
  GameObject* right = button(canvas, "Right", {200, 0});
  // Handed to layoutFaults as content that may run past the screen's edge, such as a list that
  // scrolls.
  std::vector<const GameObject*> sliding;

  // The position is that of the button's centre, measured from the centre of its parent, so nested
  // buttons move with their parent.
  static GameObject* button(GameObject* parent, const std::string& name, Float2 pos, Float2 size = {300, 120}) {
    GameObject* b = makeBox(parent, name, {0.5f, 0.5f}, pos, size);
    b->addComponent<Button>();
    return b;
  }
  static Text* label(GameObject* parent, const std::string& name, const std::string& text, Float2 pos, Float2 size) {
    GameObject* go = makeBox(parent, name, {0.5f, 0.5f}, pos, size, false);
    auto* t = go->addComponent<Text>();
    t->text = text;
    t->fontSize = 40;
    t->alignment = TextAnchor::MiddleCenter;
    // Keeps labels from taking presses, so a case built with one is about words that can or cannot
    // be read.
    t->raycastTarget = false;
    return t;
  }
  // A full-screen dimmer that takes presses, with a button of its own.
  GameObject* dialog(Float2 scale = {1, 1}) {
    // Sort order 5 puts the backdrop above the buttons' canvas, and at full scale it covers the
    // whole reference screen.
    GameObject* d = makeBox(makeCanvas(engine, "Dialog", 5), "Backdrop", {0.5f, 0.5f}, {0, 0}, {kW, kH});
    // Scaling shrinks the backdrop together with its button. At 0.5 it spans just x -480 to 480
    // and y -270 to 270, so it no longer covers the screen, and the row with that scale expects a
    // fault where the full-size dialog has none.
    d->transform().setLocalScale({scale.x, scale.y, 1});
    button(d, "Ok", {-150, 0});
    return d;
  }
};

// The build function adds to a new Screen, and the fault text is compared whole, including both
// paths and their order.
struct Case {
  const char* what;
  std::function<void(Screen&)> build;
  const char* fault;  // one of the faults reported, or "" for none at all
};

// Faulty layouts stand beside similar ones that are fine, so a check that reports too much fails
// as well as one that misses something. For instance, Third spans x 150 to 450 and y -10 to 110
// and so cuts into Right, while Edge starts at x -1050, beyond the screen's left edge at -960.
const Case kCases[] = {
    {"two buttons apart", [](Screen&) {}, ""},
    {"a third button on one of them", [](Screen& s) { Screen::button(s.canvas, "Third", {300, 50}); },
     "/Canvas/Right and /Canvas/Third overlap"},
    {"a button half off the screen", [](Screen& s) { Screen::button(s.canvas, "Edge", {-900, -300}); },
     "/Canvas/Edge reaches past the screen's edge"},
    {"a list's tile past the edge",
     [](Screen& s) {
       GameObject* list = makeBox(s.canvas, "List", {0.5f, 0.5f}, {0, -400}, {2400, 200}, false);
       // The tile spans x -1200 to -900 and crosses the edge at -960 just as Edge does. It is
       // excused because its list is in sliding.
       Screen::button(list, "Tile", {-1050, 0});
       s.sliding.push_back(list);
     },
     ""},
    {"a button inside another is part of it", [](Screen& s) { Screen::button(s.left, "Inner", {0, 0}, {100, 60}); },
     ""},
    {"a dialog over both, its button over one", [](Screen& s) { s.dialog(); }, ""},
    {"a dialog still growing in", [](Screen& s) { s.dialog({0.5f, 0.5f}); }, "/Canvas/Left is partly under /Dialog/Backdrop"},
    {"a panel that takes presses over half of one",
     [](Screen& s) { makeBox(makeCanvas(s.engine, "Top", 2), "Panel", {0.5f, 0.5f}, {300, 0}, {200, 200}); },
     "/Canvas/Right is partly under /Top/Panel"},
    {"a see-through tint over the whole screen",
     [](Screen& s) {
       GameObject* tint = makeBox(makeCanvas(s.engine, "Tint", 2), "Tint", {0.5f, 0.5f}, {0, 0}, {kW, kH});
       // This tint covers the same area as the dialog's backdrop, but takes no presses and lets
       // what is below show through.
       tint->getComponent<Image>()->raycastTarget = false;
       tint->getComponent<Image>()->color = {0, 0, 0, 0.3f};
     },
     ""},
    {"a hint's words under a button",
     [](Screen& s) {
       // Sort order -1 draws the hint before the buttons. The words' box spans x -200 to 200 and y
       // 30 to 90, so Left, which reaches up to y 60, covers a corner of it.
       GameObject* under = makeBox(makeCanvas(s.engine, "Under", -1), "Hint", {0.5f, 0.5f}, {0, 0}, {0, 0}, false);
       Screen::label(under, "Words", "Pick a world", {0, 60}, {400, 60});
     },
     "/Under/Hint/Words is partly hidden under /Canvas/Left"},
    {"a label on its own plate in a button",
     [](Screen& s) {
       // The plate lies between the button and its label, but all three belong to the same
       // control, so the stacking is accepted.
       GameObject* plate = makeBox(s.left, "Plate", {0.5f, 0.5f}, {0, 0}, {280, 60});
       Screen::label(plate, "Label", "GOLD", {0, 0}, {280, 60});
     },
     ""},
    {"two labels of a button on each other",
     [](Screen& s) {
       // Number's box spans y -20 to 40 and Locked's -30 to 10, so they share the band from -20 to
       // 10. Belonging to one button does not excuse two labels on each other.
       Screen::label(s.left, "Number", "12", {0, 10}, {200, 60});
       Screen::label(s.left, "Locked", "LOCKED", {0, -10}, {200, 40});
     },
     "/Canvas/Left/Number and /Canvas/Left/Locked collide"},
    {"a long label running onto the next button",
     [](Screen& s) { Screen::label(s.left, "Label", "NOTHINGBREAKSTHISONE", {150, 0}, {300, 120}); },
     "/Canvas/Left/Label runs onto /Canvas/Right"},
    {"two labels of no button, one above the other",
     [](Screen& s) {
       // The boxes span y 370 to 430 and 340 to 420, so they share 370 to 420.
       Screen::label(s.canvas, "Task", "Task 1/3: reach the tower", {0, 400}, {1000, 60});
       Screen::label(s.canvas, "Split", "CHECKPOINT 1  0:01.34", {0, 380}, {1000, 80});
     },
     "/Canvas/Task and /Canvas/Split collide"},
    {"a label of the screen under a dialog's title, with the backdrop between",
     [](Screen& s) {
       Screen::label(s.canvas, "Task", "Task 1/3: reach the tower", {0, 400}, {1000, 60});
       // The title sits on the same spot as the task line, but the backdrop is drawn between them
       // and hides the lower one.
       Screen::label(s.dialog(), "Title", "PAUSED", {0, 400}, {600, 80});
     },
     ""},
    {"a label drawn over a dialog's title",
     [](Screen& s) {
       Screen::label(s.dialog(), "Title", "PAUSED", {0, 400}, {600, 80});
       // Sort order 9 lies above the dialog's 5, so no backdrop separates the two texts. The
       // message names the one drawn first.
       Screen::label(makeCanvas(s.engine, "Over", 9), "Task", "Task 1/3: reach the tower", {0, 400}, {1000, 60});
     },
     "/Dialog/Backdrop/Title and /Over/Task collide"},
    {"two labels of no button apart",
     [](Screen& s) {
       Screen::label(s.canvas, "Task", "Task 1/3: reach the tower", {0, 400}, {1000, 60});
       // This box spans y 260 to 340, which leaves 30 units free below the task line's lower edge
       // at 370.
       Screen::label(s.canvas, "Split", "CHECKPOINT 1  0:01.34", {0, 300}, {1000, 80});
     },
     ""},
};

TEST(LayoutCheck, FindsWhatLiesOnAControlOrALabelAndNothingElse) {
  Log::setEcho(false);
  for (const Case& c : kCases) {
    Screen s;
    c.build(s);
    const auto faults = layoutFaults(s.engine, kW, kH, s.sliding);
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    // A row with a fault needs that text somewhere among the results, and others may come with it.
    // A row without one accepts no result at all.
    if (*c.fault)
      EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << c.what << ":" << all;
    else
      EXPECT_TRUE(faults.empty()) << c.what << ":" << all;
  }
}

TEST(LayoutCheck, AControlOffTheSideAtOneAspectOnly) {
  Log::setEcho(false);
  Screen s;
  // Pinned 700 units right of the middle: inside a 16:9 screen, past a 4:3 one's
  // edge, whose canvas follows the height (1440 units wide).
  s.canvas->getComponent<Canvas>()->matchWidthOrHeight = 1;
  // The button spans 600 to 800 units right of the middle. Half the screen is 960 units at 16:9
  // but 720 at 4:3, while Left and Right reach just 350 and stay inside at both.
  Screen::button(s.canvas, "Far", {700, 300}, {200, 100});
  EXPECT_TRUE(layoutFaults(s.engine, 1920, 1080).empty());
  const auto faults = layoutFaults(s.engine, 1024, 768);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "/Canvas/Far reaches past the screen's edge");
}

}  // namespace
