/*
 * Handles SDL events one at a time and then, once a frame, samples the state that has no event of
 * its own. handle() converts positions to UI coordinates and passes them to pressAt(), moveTo()
 * and releaseAt(), which choose between the pointer router and the ad overlay. The side that took
 * a press is remembered, so an ad appearing or closing in between does not split the gesture.
 * setScreen() must have the current sizes before events are handled, as the conversions depend on
 * them.
 */
#include "platform/render/input_feed.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/selectable.h"

namespace engine {

namespace {

constexpr float kStickDeadZone = 0.2f;

// SDL's range is -32768 to 32767, so full left comes out slightly below -1; update() clamps the
// result.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
}

bool button(SDL_GameController* pad, SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; }

}  // namespace

InputFeed::~InputFeed() { closeGamepads(); }

void InputFeed::closeGamepads() {
  for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
  // Emptying the list lets the destructor call this again without closing a pad twice.
  pads_.clear();
}

// The ranges rely on letters, digits and function keys being consecutive in KeyCode as they are in
// SDL: SDLK_c becomes A + 2. A key with no counterpart gives nullopt and is ignored.
std::optional<KeyCode> InputFeed::keyFor(int sdlKey) {
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - SDLK_a));
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKey - SDLK_0));
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKey - SDLK_F1));
  switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return std::nullopt;
  }
}

void InputFeed::setScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // At least 1, since toScreen() divides by the window size and a window can report 0.
  windowW_ = static_cast<float>(std::max(windowWidth, 1));
  windowH_ = static_cast<float>(std::max(windowHeight, 1));
  drawW_ = static_cast<float>(std::max(drawableWidth, 1));
  drawH_ = static_cast<float>(std::max(drawableHeight, 1));
}

// With a 1280x720 window on a 2560x1440 drawable, (100, 20) becomes (200, 1400).
void InputFeed::toScreen(float windowX, float windowY, float& x, float& y) const {
  x = windowX * drawW_ / windowW_;
  y = drawH_ - windowY * drawH_ / windowH_;
}

bool InputFeed::adUp(Engine& engine) const {
  // Without an ads service no ad can be up. A true result also means the service exists, which
  // callers rely on when they use it unchecked.
  const auto* sdk = engine.findService<ads::AdsSdk>();
  return sdk && sdk->fullScreen();
}

GameObject* InputFeed::controlAt(Engine& engine, float x, float y) const {
  auto hit = engine.service<PointerRouter>().raycast(x, y);
  if (!hit) return nullptr;
  // The ray hits a graphic, which may be a label inside a button, so the search climbs to the
  // nearest parent that is selectable.
  for (GameObject* go = hit->graphic->gameObject(); go; go = go->parent())
    if (go->getComponent<Selectable>()) return go;
  return nullptr;
}

void InputFeed::pressAt(Engine& engine, float x, float y, bool touch, int64_t finger) {
  if (adUp(engine)) {
    // The router is not told of this press, so releaseAt() must keep the matching release from it
    // as well.
    adPress_ = true;
    return;
  }
  pressHeld_ = true;
  pointer_.pressed = controlAt(engine, x, y);
  PointerRouter& router = engine.service<PointerRouter>();
  // SDL's finger ids have 64 bits; the mask keeps the low 31, so the router's int is not negative.
  // Moves and releases use the same mask to name the same finger.
  if (touch) router.touchDown(static_cast<int>(finger & 0x7fffffff), x, y);
  else router.press(x, y);
}

void InputFeed::moveTo(Engine& engine, float x, float y, bool touch, int64_t finger) {
  // A drag begun before the ad came up still reaches the router, which is waiting for its end.
  // Hovering over an ad does not.
  if (adPress_ || (adUp(engine) && !pressHeld_)) return;
  PointerRouter& router = engine.service<PointerRouter>();
  if (touch) router.touchMove(static_cast<int>(finger & 0x7fffffff), x, y);
  else router.drag(x, y);
}

void InputFeed::releaseAt(Engine& engine, float x, float y, bool touch, int64_t finger) {
  if (adPress_) {
    adPress_ = false;
    auto* sdk = engine.findService<ads::AdsSdk>();
    // The ad closes only if the press began on the overlay and ends on the close button. It is
    // asked for again because it may have gone during the press.
    if (sdk && sdk->fullScreen() &&
        UiRenderer::adCloseButton(static_cast<int>(drawW_), static_cast<int>(drawH_)).contains(x, y))
      sdk->closeFullScreen();
    return;
  }
  // This runs even if an ad has come up since the press, so the router and the pressed look are
  // not left holding it.
  pressHeld_ = false;
  pointer_.pressed.reset();
  PointerRouter& router = engine.service<PointerRouter>();
  if (touch) router.touchUp(static_cast<int>(finger & 0x7fffffff), x, y);
  else router.release(x, y);
}

// Input goes straight to the engine; the returned action is what the caller must carry out itself.
InputFeed::Action InputFeed::handle(const SDL_Event& e, Engine& engine) {
  Input& input = engine.service<Input>();
  float x = 0, y = 0;
  switch (e.type) {
    case SDL_QUIT: return Action::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Action::Quit;
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      return Action::None;
    case SDL_KEYDOWN: {
      // A held key counts as one press, so the system's repeats are dropped.
      if (e.key.repeat) return Action::None;
      if (e.key.keysym.sym == SDLK_F11) return Action::ToggleFullscreen;
      if (e.key.keysym.sym == SDLK_F12) return Action::Screenshot;
      const auto key = keyFor(e.key.keysym.sym);
      if (!key) return Action::None;
      // The back key closes a full-screen ad, as on a phone; other keys wait for it.
      if (adUp(engine)) {
        if (*key == KeyCode::Escape) engine.findService<ads::AdsSdk>()->closeFullScreen();
        return Action::None;
      }
      input.pressKey(*key);
      return Action::None;
    }
    case SDL_KEYUP:
      // Releases are passed on even under an ad, or a key held when the ad appeared would stay
      // down.
      if (const auto key = keyFor(e.key.keysym.sym)) input.releaseKey(*key);
      return Action::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events. The finger events below already cover them, so
      // the copies are skipped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Action::None;
      toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
      mouseX_ = x;
      mouseY_ = y;
      mouseInside_ = true;
      if (e.type == SDL_MOUSEBUTTONDOWN) pressAt(engine, x, y, false, 0);
      else releaseAt(engine, x, y, false, 0);
      return Action::None;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed signs, and this turns them back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      engine.service<Input>().turnWheel(static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip);
      return Action::None;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), x, y);
      mouseX_ = x;
      mouseY_ = y;
      mouseInside_ = true;
      moveTo(engine, x, y, false, 0);
      return Action::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Finger positions are fractions of the window, so the drawable size alone scales them: y
      // 0.25 of 1440 pixels becomes 1080 from the bottom. The mouse position used for hovering is
      // left as it was.
      x = e.tfinger.x * drawW_;
      y = (1 - e.tfinger.y) * drawH_;
      if (e.type == SDL_FINGERDOWN) pressAt(engine, x, y, true, e.tfinger.fingerId);
      else if (e.type == SDL_FINGERUP) releaseAt(engine, x, y, true, e.tfinger.fingerId);
      else moveTo(engine, x, y, true, e.tfinger.fingerId);
      return Action::None;
    // Here SDL's which is a device index, while in the removal event it is an instance id.
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); return Action::None;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(e.cdevice.which);
      // update() writes no axes without a pad, so the last throttle or lean would otherwise stay
      // on.
      if (pads_.empty()) input.setGamepadAxes(0, 0, 0);
      return Action::None;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padButton(engine, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); return Action::None;
    default: return Action::None;
  }
}

void InputFeed::padButton(Engine& engine, int b, bool down) {
  // Back, Start and B are the back key (which also pauses where the game listens for it).
  if (b != SDL_CONTROLLER_BUTTON_BACK && b != SDL_CONTROLLER_BUTTON_START && b != SDL_CONTROLLER_BUTTON_B) return;
  Input& input = engine.service<Input>();
  // One flag serves all three buttons on every pad: pressing Start while B is held sends no second
  // Escape, and the first release ends it.
  if (down && !padEscape_) {
    padEscape_ = true;
    if (adUp(engine)) engine.findService<ads::AdsSdk>()->closeFullScreen();
    else input.pressKey(KeyCode::Escape);
  } else if (!down && padEscape_) {
    padEscape_ = false;
    input.releaseKey(KeyCode::Escape);
  }
}

void InputFeed::openPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  for (SDL_GameController* p : pads_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
      // Opening an already open pad returns the same handle with one more hold on it, so this
      // close gives back only the extra hold.
      SDL_GameControllerClose(pad);
      return;
    }
  pads_.push_back(pad);
}

void InputFeed::closePad(int instanceId) {
  std::erase_if(pads_, [&](SDL_GameController* p) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != instanceId) return false;
    // Closed inside the predicate, as this is the last use of the handle before it leaves the
    // list.
    SDL_GameControllerClose(p);
    return true;
  });
}

void InputFeed::update(Engine& engine) {
  if (!pads_.empty()) {
    float throttle = 0, brake = 0, lean = 0;
    for (SDL_GameController* p : pads_) {
      // The strongest input of all pads counts, and a face button acts as a fully pulled trigger.
      throttle = std::max({throttle, axis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), button(p, SDL_CONTROLLER_BUTTON_A) ? 1.0f : 0.0f});
      brake = std::max({brake, axis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT), button(p, SDL_CONTROLLER_BUTTON_X) ? 1.0f : 0.0f});
      float stick = axis(p, SDL_CONTROLLER_AXIS_LEFTX);
      // What lies past the dead zone is stretched back to the full range, so lean grows from 0
      // without a jump: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
      stick = std::fabs(stick) < kStickDeadZone ? 0 : (stick - std::copysign(kStickDeadZone, stick)) / (1 - kStickDeadZone);
      // The D-pad overrides the stick, and right wins if both directions are down.
      if (button(p, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) stick = -1;
      if (button(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) stick = 1;
      // The pad leaning furthest to either side wins; on a tie the earlier one stays.
      if (std::fabs(stick) > std::fabs(lean)) lean = stick;
    }
    engine.service<Input>().setGamepadAxes(clamp01(throttle), clamp01(brake), clampf(lean, -1, 1));
  }
  const bool ad = adUp(engine);
  // Found anew each frame, so a control that moves under a resting mouse is noticed too.
  pointer_.hovered = mouseInside_ && !ad ? controlAt(engine, mouseX_, mouseY_) : nullptr;
  adCloseHovered_ = ad && mouseInside_ &&
                    UiRenderer::adCloseButton(static_cast<int>(drawW_), static_cast<int>(drawH_)).contains(mouseX_, mouseY_);
}

bool InputFeed::rumble() {
  bool any = false;
  // The call stands left of the || so that it runs for each pad; the other way round, the first
  // success would skip the rest.
  for (SDL_GameController* p : pads_) any = SDL_GameControllerRumble(p, 0xC000, 0xC000, 250) == 0 || any;
  return any;
}

}  // namespace engine
