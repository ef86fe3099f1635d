/*
 * Feeds hand-built SDL events to InputFeed and checks what comes out at the other end: Input
 * state, button clicks, drags on world objects, ad closing and gamepad rumble. The events go
 * straight to feed.handle, not through SDL's queue. Some results can be read at once, while hover
 * and gamepad axes are read after feed.update, and key presses and the back key after engine.step.
 * Positions go in as window points from the top, or as fractions for touch, and come out as
 * drawable pixels from the bottom.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/input_feed.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/on_screen_control.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/rect_layout.h"

namespace engine {
namespace {

// A 320 x 180 point window on a 640 x 360 pixel (high-DPI) drawable. The button
// sits in the top-left corner: 384 x 216 reference units, 128 x 72 pixels, 64 x 36 points.
class Feed : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // Two pixels to a point on both axes. The feed needs both sizes to convert, while the router
    // below is told the pixel size alone, as it works in pixels.
    feed.setScreen(320, 180, 640, 360);
    engine.service<PointerRouter>().setScreenSize(640, 360);
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
    button = corner(canvas, "Play")->addComponent<Button>();
    button->onClick.addListener([this] { ++clicks; });
  }

  GameObject* corner(GameObject* canvas, const char* name) {
    GameObject* go = canvas->createChild(name);
    auto* r = go->addComponent<RectLayout>();
    // Anchors and pivot share the top-left corner (y is up), so sizeDelta is the full size and the
    // rectangle grows right and down from there.
    r->anchorMin = r->anchorMax = r->pivot = {0, 1};
    r->sizeDelta = {384, 216};
    go->addComponent<Image>();
    return go;
  }

  // Returns the feed's answer, which is how keys meant for the window, such as F11, are told from
  // keys for the game.
  InputFeed::Action key(int sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return feed.handle(e, engine);
  }
  // Motion and button events are different members of the SDL_Event union, so the type decides
  // which one is filled. `which` is the mouse id: 0 stands for an ordinary mouse,
  // SDL_TOUCH_MOUSEID for a mouse event SDL makes from a touch.
  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.which = which;
    }
    feed.handle(e, engine);
  }
  void click(int x, int y, Uint32 which = 0) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y, which);
    mouse(SDL_MOUSEBUTTONUP, x, y, which);
  }
  // Touch positions are fractions of the window, not points: 0.05, 0.05 is 16, 9 in points, inside
  // the 64 x 36 button. The id ties a release to its press.
  void finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    feed.handle(e, engine);
  }

  Engine engine;
  InputFeed feed;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(Feed, KeysReachTheInputAndF11F12AreTheWindowsOwn) {
  Input& input = engine.service<Input>();
  EXPECT_EQ(key(SDLK_LEFT, true), InputFeed::Action::None);
  key(SDLK_a, true);
  key(SDLK_ESCAPE, true);
  // The step makes the keys handled so far the current frame's state, which the checks below read.
  engine.step(1.0 / 60);
  EXPECT_TRUE(input.getKey(KeyCode::Left));
  EXPECT_TRUE(input.getKey(KeyCode::A));
  EXPECT_TRUE(input.backPressed()) << "Escape is the back key";
  EXPECT_LT(input.lean(), 0);
  key(SDLK_LEFT, true, true);  // auto-repeat is no new press
  key(SDLK_LEFT, false);
  engine.step(1.0 / 60);
  EXPECT_FALSE(input.getKey(KeyCode::Left));
  EXPECT_TRUE(input.getKeyUp(KeyCode::Left));
  EXPECT_EQ(key(SDLK_F11, true), InputFeed::Action::ToggleFullscreen);
  EXPECT_EQ(key(SDLK_F12, true), InputFeed::Action::Screenshot);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(feed.handle(quit, engine), InputFeed::Action::Quit);
}

TEST_F(Feed, MouseAndTouchPressesLandWhereTheyAreOnScreen) {
  click(10, 10);
  EXPECT_EQ(clicks, 1) << "top-left of the window is the top-left of the UI";
  // Two near misses: 170 points down is below the button's 36, and 100 points across is right of
  // its 64.
  click(10, 170);
  click(100, 10);
  EXPECT_EQ(clicks, 1);
  finger(SDL_FINGERDOWN, 0.05f, 0.05f);
  finger(SDL_FINGERUP, 0.05f, 0.05f);
  EXPECT_EQ(clicks, 2);
  click(10, 10, SDL_TOUCH_MOUSEID);  // the mouse copy of a touch is not a second press
  EXPECT_EQ(clicks, 2);
  // The pointer position is in drawable pixels, y up.
  mouse(SDL_MOUSEMOTION, 160, 45);
  // Several presses in one frame reach the input a frame apart each.
  for (int i = 0; i < 8; ++i) engine.step(1.0 / 60);
  const ScreenPoint p = engine.service<Input>().pointerPosition();
  // x is 160 x 2 = 320; y is flipped after scaling, 360 - 45 x 2 = 270.
  EXPECT_FLOAT_EQ(p.x, 320);
  EXPECT_FLOAT_EQ(p.y, 270);
}

TEST_F(Feed, HoverAndPressAreTrackedForTheButtonLooks) {
  mouse(SDL_MOUSEMOTION, 20, 20);
  // Hover is read after an update, whereas the pressed object below is read straight after the
  // button event.
  feed.update(engine);
  EXPECT_EQ(feed.pointer().hovered.get(), button->gameObject());
  mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
  EXPECT_EQ(feed.pointer().pressed.get(), button->gameObject());
  mouse(SDL_MOUSEBUTTONUP, 20, 20);
  EXPECT_EQ(feed.pointer().pressed.get(), nullptr);
  mouse(SDL_MOUSEMOTION, 200, 150);
  feed.update(engine);
  EXPECT_EQ(feed.pointer().hovered.get(), nullptr);
}

// A 3D object that hears the drags the world picker sends it.
struct Spinner : Component, PointerHandler {
  int downs = 0, drags = 0, ups = 0;
  float dragX = 0;
  void onPointerDown(const PointerEvent&) override { ++downs; }
  void onDrag(const PointerEvent& e) override {
    ++drags;
    dragX += e.delta.x;
  }
  void onPointerUp(const PointerEvent&) override { ++ups; }
};

TEST_F(Feed, DragsOffTheUiReachTheObjectThePickerFinds) {
  auto* spinner = engine.createObject("Bike")->addComponent<Spinner>();
  // Starts at a value no point on the screen has, so the check below also shows that the picker
  // was called.
  float pickedY = -1;
  engine.service<PointerRouter>().setWorldPicker([&](float, float y) -> GameObject* {
    pickedY = y;
    return spinner->gameObject();
  });
  mouse(SDL_MOUSEBUTTONDOWN, 200, 120);
  mouse(SDL_MOUSEMOTION, 230, 120);
  mouse(SDL_MOUSEMOTION, 250, 120);
  mouse(SDL_MOUSEBUTTONUP, 250, 120);
  EXPECT_EQ(spinner->downs, 1);
  EXPECT_EQ(spinner->drags, 2);
  // The moves from 200 to 230 and on to 250 add up to 50 points.
  EXPECT_FLOAT_EQ(spinner->dragX, 100) << "50 points are 100 pixels";
  EXPECT_EQ(spinner->ups, 1);
  // 120 points from the top is 240 pixels, and 360 - 240 leaves 120 from the bottom.
  EXPECT_FLOAT_EQ(pickedY, 120) << "the picker gets pixels from the bottom";
  click(10, 10);
  EXPECT_EQ(spinner->downs, 1) << "the UI on top takes its own presses";
}

TEST_F(Feed, OnScreenDrivingButtonsHoldWhilePressed) {
  button->gameObject()->addComponent<OnScreenControl>()->control = VehicleControl::Throttle;
  Input& input = engine.service<Input>();
  finger(SDL_FINGERDOWN, 0.05f, 0.05f, 3);
  finger(SDL_FINGERDOWN, 0.9f, 0.9f, 4);  // a second finger elsewhere changes nothing
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  // Lifting finger 4 must not release the control that finger 3 still holds, so presses have to be
  // told apart by finger id.
  finger(SDL_FINGERUP, 0.9f, 0.9f, 4);
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  finger(SDL_FINGERUP, 0.05f, 0.05f, 3);
  EXPECT_FLOAT_EQ(input.throttle(), 0);
}

TEST_F(Feed, AFullScreenAdTakesThePointerAndTheBackKey) {
  // The ad configuration is global to the process, so it is reset here and again at the end to
  // keep this test and others apart.
  ads::AdsConfig::global().reset();
  auto& sdk = engine.service<ads::AdsSdk>();
  const auto show = [&] { sdk.present(std::make_shared<ads::InterstitialAd>(ads::test_ids::kInterstitial), [] {}, [](bool) {}); };
  show();
  // This point is on the Play button, so a click that got past the ad would be counted.
  click(10, 10);
  EXPECT_EQ(clicks, 0) << "the game under the ad gets no click";
  ASSERT_NE(sdk.fullScreen(), nullptr);
  // The close button, in window points.
  const ScreenRect close = UiRenderer::adCloseButton(640, 360);
  // Turns the centre of the button from pixels with y up into points with y down. A 20 x 20
  // rectangle at 600, 320 would give (600 + 10) / 2 = 305 and (360 - 320 - 10) / 2 = 15.
  const int cx = static_cast<int>((close.x + close.width / 2) / 2), cy = static_cast<int>((360 - close.y - close.height / 2) / 2);
  mouse(SDL_MOUSEMOTION, cx, cy);
  feed.update(engine);
  EXPECT_TRUE(feed.adCloseHovered());
  click(cx, cy);
  EXPECT_EQ(sdk.fullScreen(), nullptr);
  show();
  key(SDLK_ESCAPE, true);
  EXPECT_EQ(sdk.fullScreen(), nullptr);
  // A back press handed on to the game would show after this step.
  engine.step(1.0 / 60);
  EXPECT_FALSE(engine.service<Input>().backPressed()) << "the back key closed the ad and went no further";
  ads::AdsConfig::global().reset();
}

// A virtual gamepad stands in for a real one.
struct VirtualPad {
  int rumbles = 0;
  // Negative until a device is attached; the destructor detaches on that basis.
  int device = -1;
  SDL_Joystick* stick = nullptr;

  // Adds the device to SDL and opens it, since the setters below need the open handle. On false
  // the caller can still let the pad go out of scope, as the destructor checks what was reached.
  bool attach() {
    // No test window has the focus, and SDL drops pad input of unfocused apps by default.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    // Handed back to the Rumble callback as `self`. SDL keeps this pointer, so the pad must stay
    // at the same address while it is attached.
    d.userdata = this;
    d.Rumble = [](void* self, Uint16, Uint16) {
      ++static_cast<VirtualPad*>(self)->rumbles;
      return 0;
    };
    device = SDL_JoystickAttachVirtualEx(&d);
    if (device < 0) return false;
    stick = SDL_JoystickOpen(device);
    return stick != nullptr;
  }
  void set(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(stick, a, v);
    // A virtual value is applied at the next SDL update, so without this the feed would still read
    // the old one.
    SDL_GameControllerUpdate();
  }
  void press(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    SDL_GameControllerUpdate();
  }
  ~VirtualPad() {
    // The handle is closed before its device is taken away.
    if (stick) SDL_JoystickClose(stick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
};

TEST_F(Feed, GamepadDrivesTheBikeRumblesAndGoesBack) {
  VirtualPad pad;
  if (!pad.attach()) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  // For an added event this is the device index, not the instance id that other controller events
  // carry.
  added.cdevice.which = pad.device;
  feed.handle(added, engine);
  ASSERT_EQ(feed.gamepadCount(), 1u);

  Input& input = engine.service<Input>();
  pad.set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  pad.set(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  feed.update(engine);
  // Both ends of the axis range map to exact values: 32767 to 1 and -32768 to -1.
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  EXPECT_FLOAT_EQ(input.lean(), -1);
  // A virtual pad's triggers use the whole axis range: its lowest value is released.
  pad.set(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  pad.set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  pad.set(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  feed.update(engine);
  EXPECT_FLOAT_EQ(input.lean(), 0);
  EXPECT_FLOAT_EQ(input.brake(), 1);
  EXPECT_FLOAT_EQ(input.throttle(), 0);
  // Both triggers are now at their lowest value, so the throttle seen below can come from the A
  // button alone.
  pad.set(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  pad.press(SDL_CONTROLLER_BUTTON_A, true);  // A throttles too
  feed.update(engine);
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  EXPECT_FLOAT_EQ(input.brake(), 0);

  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
  feed.handle(b, engine);
  // As with Escape, the back press is read after a step.
  engine.step(1.0 / 60);
  EXPECT_TRUE(input.backPressed());

  // The game's vibration reaches the pad through the application's backend.
  Application& app = engine.service<Application>();
  app.setVibrator([this] { feed.rumble(); });
  app.vibrate();
  // One call has gone the whole way: vibrate, the lambda, feed.rumble, SDL, and the pad's Rumble
  // callback, which counts it.
  EXPECT_EQ(pad.rumbles, 1);
  EXPECT_EQ(app.vibrationCount(), 1);
}

}  // namespace
}  // namespace engine
