/*
 * Runs the button pulse, the horizontal scroll and the timed fill on small object trees, stepping
 * an engine by hand one fixed frame at a time. Inputs such as a bar value, a wheel turn or a
 * pointer move are set first, and a step then lets the components act on them before the result is
 * read. The wheel and swipe tests share one prepared list, whose bar value is the scroll position
 * from 0 to 1 and whose content moves left as that value grows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "front_end/button_pulse.h"
#include "front_end/fill_over_time.h"
#include "front_end/horizontal_scroll.h"
#include "front_end/tests/front_end_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_tree.h"

using front_end_test::kFrame;

namespace {

// The rest scale is 2 rather than 1, to show that the pulse multiplies the object's own scale: it
// swings between 2 and 2 * (1 + amount) and never dips below 2.
TEST(ButtonPulseTest, BreathesWhileEnabledAndRestsWhenSwitchedOff) {
  engine::Engine run;
  engine::GameObject* go = run.createObject("Play");
  go->transform().setLocalScale({2, 2, 2});
  auto* pulse = go->addComponent<ButtonPulse>();
  float biggest = 0;
  for (int i = 0; i < 90; ++i) {
    run.step(kFrame);
    biggest = std::max(biggest, go->transform().localScale().x);
    EXPECT_GE(go->transform().localScale().x, 2.0f);
  }
  EXPECT_NEAR(biggest, 2 * (1 + pulse->amount), 0.01);
  // Disabling restores the rest scale at once, with no step in between.
  pulse->setEnabled(false);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
}

TEST(HorizontalScrollTest, TheContentFollowsTheScrollBar) {
  engine::Engine run;
  engine::GameObject* root = run.createObject("List");
  auto* bar = root->createChild("Bar")->addComponent<engine::Scrollbar>();
  auto* content = root->createChild("Content")->addComponent<engine::RectLayout>();
  auto* scroll = root->addComponent<HorizontalScroll>();
  scroll->scrollbar = bar;
  scroll->content = content;
  scroll->distance = 5760;
  // The content's x is minus value times distance, so 0.33 of 5760 puts it at -1900.8.
  for (float value : {0.0f, 0.33f, 1.0f}) {
    bar->setValue(value);
    run.step(kFrame);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -value * 5760);
  }
}

// Without a set distance the travel follows from the widths, content minus list: 7680 - 1920 =
// 5760 on the first screen, 6240 on the 1440-unit one and 5160 on the 2520-unit one.
TEST(HorizontalScrollTest, WithNoDistanceTheEndOfTheContentMeetsTheEndOfTheListAtEveryAspect) {
  engine::Engine run;
  engine::GameObject* canvas = run.createObject("Canvas");
  auto* c = canvas->addComponent<engine::Canvas>();
  // Scaling by height keeps the canvas height fixed, so a change of aspect changes its width in
  // units.
  c->matchWidthOrHeight = 1;
  engine::GameObject* list = canvas->createChild("List");
  auto* rect = list->addComponent<engine::RectLayout>();
  rect->anchorMin = {0, 0.5f};
  rect->anchorMax = {1, 0.5f};
  auto* bar = canvas->createChild("Bar")->addComponent<engine::Scrollbar>();
  auto* content = list->createChild("Content")->addComponent<engine::RectLayout>();
  // Anchor and pivot on the left edge make the anchored x the offset of the content's left end
  // from the list's.
  content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
  content->sizeDelta = {7680, 250};
  auto* scroll = list->addComponent<HorizontalScroll>();
  scroll->scrollbar = bar;
  scroll->content = content;
  // Set once, before the loop: the content has to be placed anew when the screen changes although
  // the value doesn't.
  bar->setValue(1);
  // 1920, 1440 and 2520 canvas units wide.
  for (auto [w, h] : {std::pair{1920.0f, 1080.0f}, {1024.0f, 768.0f}, {2520.0f, 1080.0f}}) {
    run.service<engine::PointerRouter>().setScreenSize(w, h);
    run.step(kFrame);
    const auto listRect = engine::screenRect(*list, w, h), stripRect = engine::screenRect(*content->gameObject(), w, h);
    EXPECT_NEAR(stripRect->x + stripRect->width, listRect->x + listRect->width, 0.01) << w << "x" << h;
  }
}

// A list strip across a 1920x1080 canvas with one button on it, as on the level
// screen.
struct ScrollList {
  ScrollList() {
    engine::GameObject* canvas = run.createObject("Canvas");
    canvas->addComponent<engine::Canvas>()->referenceResolution = {1920, 1080};
    canvas->addComponent<engine::RectLayout>();
    engine::GameObject* list = canvas->createChild("List");
    auto* rect = list->addComponent<engine::RectLayout>();
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {1, 0.5f};
    rect->sizeDelta = {0, 270};
    bar = canvas->createChild("Bar")->addComponent<engine::Scrollbar>();
    content = list->createChild("Content")->addComponent<engine::RectLayout>();
    engine::GameObject* tile = content->gameObject()->createChild("Tile");
    tile->addComponent<engine::RectLayout>()->sizeDelta = {300, 250};
    tile->addComponent<engine::Image>();
    button = tile->addComponent<engine::Button>();
    // The listener holds this object's address, so a ScrollList must stay where it was built and
    // not be copied or moved.
    button->onClick.addListener([this] { ++clicks; });
    scroll = list->addComponent<HorizontalScroll>();
    scroll->scrollbar = bar;
    scroll->content = content;
    scroll->distance = 5760;
    // One frame before any input, so that the components have started and the bar has been
    // applied.
    run.step(kFrame);
  }
  // Presses, drags in ten equal moves with a frame after each, then releases. From 960 to 384 each
  // move is 57.6 pixels. The default y of 540 is the middle of the list.
  void swipe(float fromX, float toX, float y = 540) {
    auto& router = run.service<engine::PointerRouter>();
    router.press(fromX, y);
    run.step(kFrame);
    for (int i = 1; i <= 10; ++i) {
      router.drag(fromX + (toX - fromX) * static_cast<float>(i) / 10, y);
      run.step(kFrame);
    }
    router.release(toX, y);
    run.step(kFrame);
  }

  // Owns the objects the pointers below refer to, so they are valid as long as this struct lives.
  engine::Engine run;
  engine::Scrollbar* bar = nullptr;
  engine::RectLayout* content = nullptr;
  engine::Button* button = nullptr;
  HorizontalScroll* scroll = nullptr;
  int clicks = 0;
};

// A vertical turn moves the bar against its sign and a horizontal one with it: -3 gives three
// steps, +1 takes one back, +40 stops at 0, and a tilt of 2 gives two steps.
TEST(HorizontalScrollTest, TheWheelScrollsTheListBothWaysWithinItsEnds) {
  ScrollList list;
  auto& input = list.run.service<engine::Input>();
  input.turnWheel(0, -3);  // towards the player: further along
  list.run.step(kFrame);
  EXPECT_NEAR(list.bar->value, 3 * list.scroll->wheelStep, 1e-4);
  EXPECT_FLOAT_EQ(list.content->anchoredPosition.x, -list.bar->value * 5760);
  input.turnWheel(0, 1);
  list.run.step(kFrame);
  EXPECT_NEAR(list.bar->value, 2 * list.scroll->wheelStep, 1e-4);
  input.turnWheel(0, 40);
  list.run.step(kFrame);
  EXPECT_FLOAT_EQ(list.bar->value, 0);
  input.turnWheel(2, 0);  // a tilt to the right
  list.run.step(kFrame);
  EXPECT_NEAR(list.bar->value, 2 * list.scroll->wheelStep, 1e-4);
}

TEST(HorizontalScrollTest, ASwipeStartedOnAButtonScrollsWithoutClickingIt) {
  ScrollList list;
  list.swipe(960, 960 - 576);  // 576 screen pixels are 576 canvas units at 1920 wide
  EXPECT_NEAR(list.bar->value, 576.0f / 5760, 1e-3);
  EXPECT_EQ(list.clicks, 0);
  // The tile has moved left by 576, so 400 is again on it. Going back 1100 units from 0.1 would
  // pass the start, and the bar stops at 0.
  list.swipe(400, 1500);
  EXPECT_FLOAT_EQ(list.bar->value, 0);
  EXPECT_EQ(list.clicks, 0);
  // A tap that hardly moves is still a click, and a press off the list scrolls nothing.
  list.bar->setValue(0);
  list.run.step(kFrame);
  list.swipe(960, 950);
  EXPECT_EQ(list.clicks, 1);
  // The list is 270 high around y 540, so it spans 405 to 675 and a press at 1000 misses it.
  list.swipe(960, 300, 1000);
  EXPECT_FLOAT_EQ(list.bar->value, 0);
}

// Sixty frames are about one second, half of the duration; after 150 the time has run out and the
// fill stays at 1.
TEST(FillOverTimeTest, FillsOverItsDurationAndStartsAgainWhenShown) {
  engine::Engine run;
  engine::GameObject* panel = run.createObject("Panel");
  auto* image = panel->addComponent<engine::Image>();
  auto* fill = panel->addComponent<FillOverTime>();
  fill->image = image;
  fill->duration = 2;
  for (int i = 0; i < 60; ++i) run.step(kFrame);
  EXPECT_NEAR(image->fillAmount, 0.5, 0.02);
  for (int i = 0; i < 90; ++i) run.step(kFrame);
  EXPECT_FLOAT_EQ(image->fillAmount, 1);
  // Hiding and showing again resets the fill immediately, before another frame runs.
  panel->setActive(false);
  panel->setActive(true);
  EXPECT_FLOAT_EQ(image->fillAmount, 0);
}

}  // namespace
