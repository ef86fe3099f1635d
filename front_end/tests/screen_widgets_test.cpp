#include <gtest/gtest.h>

#include <algorithm>

#include "front_end/button_pulse.h"
#include "front_end/fill_over_time.h"
#include "front_end/horizontal_scroll.h"
#include "front_end/tests/front_end_fixture.h"

using front_end_test::kFrame;

namespace {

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
  for (float value : {0.0f, 0.33f, 1.0f}) {
    bar->setValue(value);
    run.step(kFrame);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -value * 5760);
  }
}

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
  panel->setActive(false);
  panel->setActive(true);
  EXPECT_FLOAT_EQ(image->fillAmount, 0);
}

}  // namespace
