/*
 * Builds small canvases in code, changes the controls on them through fields, methods and
 * registered operations, and checks the values, layout anchors and events that follow. Scene-style
 * callbacks go through a Binding that names an operation of Listener, while EventLog listens from
 * code, so both routes out of an event can be watched. The tests share no state: each gets a new
 * fixture with its own Engine, and the clickability table makes one more for each row. Tests that
 * need a running scene build it first, step one frame and then act on the controls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/core/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/on_screen_control.h"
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

// A scene component whose registered operation a UI event binds to.
struct Listener : Component {
  // Keeps the received states in order, so a test can check how often the event fired as well as
  // what it passed.
  std::vector<bool> flags;
  int plain = 0;
  void flag(bool on) { flags.push_back(on); }
  void ping() { ++plain; }
  // Bindings find these operations by string, so renaming one here without changing the matching
  // Binding::op still compiles and is noticed only when the tests run.
  static void reflect(TypeBuilder<Listener>& r) { r.op("flag", &Listener::flag).op("ping", &Listener::ping); }
};

}  // namespace

MS_REGISTER(Listener, 0);

namespace {

// Googletest constructs the fixture anew for each test, so objects left in the engine by one test
// cannot reach the next.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  Engine engine;
};

// Checks both the verdict of canClick and the sentence it gives as the reason, including the path
// of the object that is to blame. That object may be the button, its parent panel or the canvas.
TEST_F(Controls, ButtonClickabilityWithReasons) {
  struct Case {
    const char* name;
    // Runs after the button is built and before the frame step, so a row can break any of the
    // three levels.
    std::function<void(GameObject* canvas, GameObject* panel, Button* b)> setup;
    const char* reason;  // "" when clickable
  };
  // Some rows come in pairs: a blocking group is followed by the same group disabled, and by one
  // cut off through ignoreParentGroups. Keep such neighbours together, as the second shows that
  // the first is blocked for the stated reason.
  const std::vector<Case> cases = {
      {"plain", [](GameObject*, GameObject*, Button*) {}, ""},
      {"inactive parent", [](GameObject*, GameObject* p, Button*) { p->setActive(false); },
       "/Canvas/Panel/Play is inactive in the hierarchy (/Canvas/Panel is inactive)"},
      {"inactive itself", [](GameObject*, GameObject*, Button* b) { b->gameObject()->setActive(false); },
       "/Canvas/Panel/Play is inactive in the hierarchy"},
      {"component disabled", [](GameObject*, GameObject*, Button* b) { b->setEnabled(false); },
       "Button on /Canvas/Panel/Play is disabled"},
      {"not interactable", [](GameObject*, GameObject*, Button* b) { b->interactable = false; },
       "Button on /Canvas/Panel/Play is not interactable"},
      {"canvas disabled", [](GameObject* c, GameObject*, Button*) { c->getComponent<Canvas>()->setEnabled(false); },
       "the canvas on /Canvas is disabled"},
      {"group forbids interaction",
       [](GameObject*, GameObject* p, Button*) { p->addComponent<CanvasGroup>()->interactable = false; },
       "the canvas group on /Canvas/Panel does not allow interaction"},
      {"a disabled group does not count",
       [](GameObject*, GameObject* p, Button*) {
         // Same block as in the row before, but the component is switched off afterwards, so the
         // group has to drop out of the check.
         auto* g = p->addComponent<CanvasGroup>();
         g->interactable = false;
         g->setEnabled(false);
       },
       ""},
      {"a group ignoring its parents lifts the block",
       [](GameObject* c, GameObject* p, Button*) {
         // The canvas group forbids interaction, yet the panel's group sits nearer to the button
         // and stops the parents' settings from being applied, so the button stays clickable.
         c->addComponent<CanvasGroup>()->interactable = false;
         p->addComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       ""},
      {"a transparent group still allows clicks",
       [](GameObject*, GameObject* p, Button*) { p->addComponent<CanvasGroup>()->alpha = 0; }, ""},
      {"not under a canvas",
       [](GameObject* c, GameObject*, Button*) {
         // Destroys just the Canvas component and leaves its object in place, which is why the
         // expected path still starts with /Canvas.
         auto* cv = c->getComponent<Canvas>();
         cv->engine().destroy(cv);
       },
       "/Canvas/Panel/Play is not under a canvas"},
  };
  for (const auto& c : cases) {
    // A new engine for each row, because the setups disable or destroy parts of the scene that the
    // next row needs whole.
    Engine run;
    GameObject* canvas = makeCanvas(run, "Canvas");
    GameObject* panel = canvas->createChild("Panel");
    auto* button = makeBox(panel, "Play", {0.5f, 0.5f}, {0, 0}, {200, 80})->addComponent<Button>();
    c.setup(canvas, panel, button);
    run.step(kFrame);
    // Seeded with text that no row expects, so canClick has to write the string in each case, also
    // when the button can be clicked.
    std::string why = "unchanged";
    EXPECT_EQ(button->canClick(&why), std::string(c.reason).empty()) << c.name;
    EXPECT_EQ(why, c.reason) << c.name;
  }
}

// Calls click() directly, without a pointer, to show that one click reaches a binding stored as
// data and a listener attached from code, once each.
TEST_F(Controls, ButtonClickFiresBindingsAndListeners) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  auto* button = makeBox(canvas, "Ok", {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<Button>();
  auto* target = engine.createObject("Target")->addComponent<Listener>();
  Binding b;
  // The handle points at the Listener component and not at its GameObject, because the operation
  // is registered on that type.
  b.target = Handle<Object>(target);
  b.op = "ping";
  button->onClick.bindings.push_back(b);
  EventLog log;
  log.attach(button->onClick);
  engine.step(kFrame);
  button->click();
  EXPECT_EQ(target->plain, 1);
  EXPECT_EQ(log.calls, 1);
}

// The binding carries the state to flag(bool). Setting true on a toggle that is already on gives
// nothing; then false, false, true gives two events, since the repeated false is no change.
TEST_F(Controls, ToggleFiresOnlyOnChangeWithItsState) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  auto* toggle = makeBox(canvas, "Music", {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<Toggle>();
  auto* target = engine.createObject("Target")->addComponent<Listener>();
  Binding b;
  b.target = Handle<Object>(target);
  b.op = "flag";
  // Makes the event hand its new state to the operation. The ping binding in the button test
  // leaves this alone, as ping takes no argument.
  b.passValue = true;
  toggle->onValueChanged.bindings.push_back(b);
  engine.step(kFrame);

  toggle->setIsOn(true);  // already on
  EXPECT_TRUE(target->flags.empty());
  toggle->setIsOn(false);
  toggle->setIsOn(false);
  toggle->setIsOn(true);
  EXPECT_EQ(target->flags, (std::vector<bool>{false, true}));
  // Besides staying silent, this leaves the toggle off. The setIsOn operation below relies on
  // that: with the toggle still on, setting true would be no change and the third flag would never
  // arrive.
  toggle->setIsOnWithoutNotify(false);
  EXPECT_EQ(target->flags.size(), 2u);

  // The registered operation is what scene bindings and QA scripts call.
  const Value on(true);
  EXPECT_EQ(callOp(*toggle, "setIsOn", &on), "");
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(target->flags.size(), 3u);
}

// Turning one member on has to turn the previous one off and report it there, while a member that
// was already off hears nothing.
TEST_F(Controls, ToggleGroupKeepsOneOn) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  auto* group = canvas->addComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  // Sized up front, so no log moves in memory once it has been attached to an event.
  std::vector<EventLog> logs(3);
  for (int i = 0; i < 3; ++i) {
    t.push_back(makeBox(canvas, "T" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<Toggle>());
    // Written straight into the field before the log is attached, so the starting state of one
    // toggle on and two off leaves no entries.
    t[i]->isOn = i == 0;
    t[i]->group = group;
    logs[i].attach(t[i]->onValueChanged);
  }
  engine.step(kFrame);

  // The first toggle goes off through the group and logs a single 0, the numeric form of false.
  // The middle one was off already, so its count stays at zero.
  t[2]->setIsOn(true);
  EXPECT_FALSE(t[0]->isOn);
  EXPECT_TRUE(t[2]->isOn);
  EXPECT_EQ(logs[0].values, (std::vector<double>{0}));
  EXPECT_EQ(logs[1].calls, 0);

  t[2]->click();  // the only one on stays on
  EXPECT_TRUE(t[2]->isOn);
  // The same click that was refused just above now goes through, which ties the refusal to this
  // setting.
  group->allowSwitchOff = true;
  t[2]->click();
  EXPECT_FALSE(t[2]->isOn);
}

// Follows one slider through quiet clamping at creation, clamping and rounding in setValue, a raw
// field write, and a call by operation name. The fill's right anchor is checked along the way
// because it mirrors the normalized value.
TEST_F(Controls, SliderClampsRoundsAndFiresTheValueOnce) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  GameObject* go = makeBox(canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {200, 20}, false);
  go->setActive(false);  // configured before its first activation, as a scene load does
  auto* slider = go->addComponent<Slider>();
  slider->minValue = -1;
  slider->maxValue = 3;
  slider->value = 7;  // as a scene might write it: clamped quietly on creation
  auto* fill = makeBox(go, "Fill", {0, 0}, {0, 0}, {0, 0})->getComponent<RectLayout>();
  // The fill starts stretched over the slider from 0 to 1 on both axes, and the slider then moves
  // anchorMax.x to show its value.
  fill->anchorMax = {1, 1};
  slider->fillRect = fill;
  EventLog log;
  // Attached before activation, so the zero calls checked below prove that clamping 7 down to 3 on
  // creation raises no event.
  log.attach(slider->onValueChanged);
  go->setActive(true);
  EXPECT_FLOAT_EQ(slider->value, 3);
  EXPECT_EQ(log.calls, 0);

  // Three calls give two events: 1.25, nothing for the repeat, then -5 clamped to the minimum -1.
  // Both logged numbers are exact in float, so they can be compared as doubles.
  slider->setValue(1.25f);
  slider->setValue(1.25f);
  slider->setValue(-5);
  EXPECT_EQ(log.values, (std::vector<double>{1.25, -1}));
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0);

  slider->wholeNumbers = true;
  // 1.6 rounds to 2. On the range -1 to 3 that is (2 + 1) / (3 + 1) = 0.75, which is also where
  // the fill's edge must stand.
  slider->setValue(1.6f);
  EXPECT_FLOAT_EQ(slider->value, 2);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.75f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
  EXPECT_EQ(log.values.back(), 2);

  // A value written straight into the field (a QA `set`) shows on the next frame.
  EXPECT_EQ(setField(*slider, "value", Value(-1.0)), "");
  // The raw write bypasses setValue, so the fill catches up during this step: -1 is the minimum,
  // which puts the edge at 0.
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0);

  const Value half(0.5);
  // Has to be off before the call below, or 0.5 would be rounded to a whole number.
  slider->wholeNumbers = false;
  EXPECT_EQ(callOp(*slider, "setValue", &half), "");
  EXPECT_EQ(log.values.back(), 0.5);
}

// The handle takes up part of the track, so its anchors depend on both size and value.
TEST_F(Controls, ScrollbarClampsAndSnapsToSteps) {
  GameObject* canvas = makeCanvas(engine, "Canvas");
  auto* bar = makeBox(canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {20, 400}, false)->addComponent<Scrollbar>();
  bar->direction = SlideDirection::BottomToTop;
  auto* handle = makeBox(bar->gameObject(), "Handle", {0, 0}, {0, 0}, {0, 0})->getComponent<RectLayout>();
  bar->handleRect = handle;
  // A handle of 0.25 leaves 0.75 of the track to travel. At value 1 its lower edge is therefore at
  // 0.75 and its upper edge at 1, as checked below.
  bar->size = 0.25f;
  EventLog log;
  log.attach(bar->onValueChanged);
  engine.step(kFrame);

  bar->setValue(0.66f);
  bar->setValue(1.5f);
  EXPECT_EQ(log.values.size(), 2u);
  // Cast back to float because 0.66f widened to double differs from the double 0.66.
  EXPECT_FLOAT_EQ(static_cast<float>(log.values[0]), 0.66f);
  EXPECT_EQ(log.values[1], 1);
  EXPECT_FLOAT_EQ(handle->anchorMin.y, 0.75f);
  EXPECT_FLOAT_EQ(handle->anchorMax.y, 1);

  // Three steps allow the values 0, 0.5 and 1. For 0.3, 0.3 * 2 = 0.6 rounds to 1, and 1 / 2 gives
  // 0.5.
  bar->numberOfSteps = 3;
  bar->setValue(0.3f);
  EXPECT_FLOAT_EQ(bar->value, 0.5f);
}

// Native size comes from the sprite's rectangle, 48 by 24, and not from the 64 by 32 texture it is
// cut from.
TEST_F(Controls, ImageNativeSizeAndFill) {
  auto tex = std::make_shared<Texture>(64, 32);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->rect = {8, 4, 48, 24};
  GameObject* canvas = makeCanvas(engine, "Canvas");
  GameObject* go = makeBox(canvas, "Title", {0, 0}, {0, 0}, {10, 10});
  auto* layout = go->getComponent<RectLayout>();
  layout->anchorMax = {1, 1};  // stretched; native size pins it
  auto* image = go->getComponent<Image>();
  image->setNativeSize();
  EXPECT_EQ(layout->sizeDelta, (Float2{10, 10}));  // no sprite: nothing to take

  image->sprite = sprite;
  image->setNativeSize();
  EXPECT_EQ(layout->sizeDelta, (Float2{48, 24}));
  // The anchors must meet for sizeDelta to be the size itself. Between stretched anchors it would
  // be added to the parent's extent instead.
  EXPECT_EQ(layout->anchorMax, layout->anchorMin);

  GameObject* bare = canvas->createChild("Bare");
  auto* bareImage = bare->addComponent<Image>();
  bareImage->sprite = sprite;
  bareImage->setNativeSize();
  // The object was given just an Image, yet must have a RectLayout by the time its size is set.
  // The assertion stops the test before the next line dereferences it.
  ASSERT_NE(bare->getComponent<RectLayout>(), nullptr);
  EXPECT_EQ(bare->getComponent<RectLayout>()->sizeDelta, (Float2{48, 24}));

  // Out-of-range amounts are clamped at both ends: 1.7 through the operation becomes 1, and -0.2
  // through the method becomes 0.
  const Value over(1.7);
  EXPECT_EQ(callOp(*image, "setFillAmount", &over), "");
  EXPECT_FLOAT_EQ(image->fillAmount, 1);
  image->setFillAmount(-0.2f);
  EXPECT_FLOAT_EQ(image->fillAmount, 0);
}

// Guards the names by which data and scripts reach the controls. A C++ rename that also changes a
// registered name would otherwise compile and go unnoticed here.
TEST_F(Controls, RegisteredNamesReachEveryModel) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> ops;
  };
  // Lists names that must exist; further registered fields or operations do not make the test
  // fail.
  const std::vector<Expect> expected = {
      {"RectLayout", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}, {}},
      {"Canvas", {"sortingOrder", "referenceResolution", "matchWidthOrHeight", "uiScaleMode"}, {}},
      {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}, {}},
      {"Text", {"text", "color", "fontSize", "alignment", "bold", "font", "raycastTarget"}, {}},
      {"Image", {"sprite", "color", "fillAmount", "fillMethod", "type", "raycastTarget"}, {"setNativeSize", "setFillAmount"}},
      {"RawImage", {"texture", "color", "raycastTarget"}, {}},
      {"Button", {"interactable", "onClick"}, {}},
      {"Toggle", {"interactable", "isOn", "group", "onValueChanged"}, {"setIsOn"}},
      {"ToggleGroup", {"allowSwitchOff"}, {}},
      {"Slider", {"interactable", "value", "minValue", "maxValue", "wholeNumbers", "direction", "onValueChanged"}, {"setValue"}},
      {"Scrollbar", {"interactable", "value", "size", "numberOfSteps", "onValueChanged"}, {"setValue"}},
      {"OnScreenControl", {"control"}, {}},
  };
  for (const auto& e : expected) {
    const TypeInfo* info = Registry::global().find(e.type);
    // Fatal, because the loops below dereference info, and a missing type would otherwise crash
    // the run instead of naming itself.
    ASSERT_NE(info, nullptr) << e.type;
    for (const char* f : e.fields) EXPECT_NE(info->field(f), nullptr) << e.type << "." << f;
    for (const char* o : e.ops) EXPECT_NE(info->op(o), nullptr) << e.type << "." << o;
  }

  // Fields by their scene names, enums by their value names.
  GameObject* canvas = makeCanvas(engine, "Canvas");
  // From here on the names are used for writing: strings turn into enum values, and lists of
  // numbers into colours and vectors.
  auto* text = canvas->createChild("Label")->addComponent<Text>();
  EXPECT_EQ(setField(*text, "text", Value("Level 3")), "");
  EXPECT_EQ(setField(*text, "alignment", Value("MiddleCenter")), "");
  EXPECT_EQ(setField(*text, "color", Value(ValueList{1.0, 0.0, 0.0, 0.5})), "");
  EXPECT_EQ(text->text, "Level 3");
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(text->color, (Color{1, 0, 0, 0.5f}));
  auto* layout = canvas->createChild("Box")->addComponent<RectLayout>();
  EXPECT_EQ(setField(*layout, "anchorMin", Value(ValueList{1.0, 0.25})), "");
  EXPECT_EQ(layout->anchorMin, (Float2{1, 0.25f}));
  // Three numbers do not fit a two-component pivot, so setField has to answer with an error text
  // instead of taking the first two.
  EXPECT_NE(setField(*layout, "pivot", Value(ValueList{1.0, 2.0, 3.0})), "");
  auto* control = canvas->createChild("Gas")->addComponent<OnScreenControl>();
  EXPECT_EQ(setField(*control, "control", Value("Brake")), "");
  EXPECT_EQ(control->control, VehicleControl::Brake);
}

// Looks on the real file system, so the machine that runs this needs both font files installed at
// the registered paths.
TEST_F(Controls, BuiltinFontsNameTheDebianFaces) {
  AssetDb db;
  Font::addBuiltins(db);
  auto regular = db.find<Font>("DejaVuSans");
  auto bold = db.find<Font>("DejaVuSans-Bold");
  ASSERT_TRUE(regular && bold);
  EXPECT_TRUE(std::filesystem::exists(regular->path)) << regular->path;
  EXPECT_TRUE(std::filesystem::exists(bold->path)) << bold->path;
  // Different paths make sure that the bold name does not simply lead to the regular face.
  EXPECT_NE(regular->path, bold->path);
}

}  // namespace
