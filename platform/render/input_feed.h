#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/ui_renderer.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Engine;

// Turns the window's events into the engine's input: keys, the mouse and touch
// through the UI pointer router (y flipped to the UI's bottom-left origin, window
// points scaled to drawable pixels), gamepads as vehicle controls. While a
// full-screen ad is up the pointer and keys belong to its overlay.
class InputFeed {
 public:
  enum class Action { None, Quit, ToggleFullscreen, Screenshot };

  InputFeed() = default;
  InputFeed(const InputFeed&) = delete;
  InputFeed& operator=(const InputFeed&) = delete;
  ~InputFeed();

  // Window size in points and its drawable size in pixels (they differ on high-DPI screens).
  void setScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  Action handle(const SDL_Event& event, Engine& engine);
  // Once a frame after the events: gamepad axes into the vehicle controls, and
  // what the pointer is over for the controls' looks.
  void update(Engine& engine);

  const UiPointerState& pointer() const { return pointer_; }
  bool adCloseHovered() const { return adCloseHovered_; }

  // Rumbles every open gamepad that can; true when one did.
  bool rumble();
  size_t gamepadCount() const { return pads_.size(); }
  // Before the gamepad subsystem goes.
  void closeGamepads();

 private:
  static std::optional<KeyCode> keyFor(int sdlKey);
  void toScreen(float windowX, float windowY, float& x, float& y) const;
  GameObject* controlAt(Engine& engine, float x, float y) const;
  bool adUp(Engine& engine) const;
  void pressAt(Engine& engine, float x, float y, bool touch, int64_t finger);
  void moveTo(Engine& engine, float x, float y, bool touch, int64_t finger);
  void releaseAt(Engine& engine, float x, float y, bool touch, int64_t finger);
  void openPad(int deviceIndex);
  void closePad(int instanceId);
  void padButton(Engine& engine, int button, bool down);

  float windowW_ = 1, windowH_ = 1, drawW_ = 1, drawH_ = 1;
  std::vector<_SDL_GameController*> pads_;
  UiPointerState pointer_;
  float mouseX_ = -1, mouseY_ = -1;
  bool mouseInside_ = false;
  bool pressHeld_ = false;
  bool adPress_ = false;  // the press began on the ad overlay
  bool adCloseHovered_ = false;
  bool padEscape_ = false;
};

}  // namespace engine
