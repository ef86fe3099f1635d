#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/service.h"

namespace engine {

enum class KeyCode {
  Escape, Space, Return, Tab, Backspace,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl,
  Count
};

// Script names: "escape", "space", "return", "tab", "backspace", "a".."z", "0".."9",
// "left", "right", "up", "down", "f1".."f12", "left shift", ... (case-insensitive).
std::optional<KeyCode> keyFromName(const std::string& name);
std::string keyName(KeyCode key);

// Screen pixels with the origin at the bottom-left corner and y up, like the UI
// layout; the desktop face flips its window's y before feeding.
struct ScreenPoint {
  float x = 0, y = 0;
  constexpr bool operator==(const ScreenPoint&) const = default;
};

enum class VehicleControl { Throttle, Brake, Left, Right };
std::optional<VehicleControl> vehicleControlFromName(const std::string& name);  // "throttle", ...

// What the bike reads of the controls in one physics step.
struct ControlSample {
  float throttle = 0, brake = 0, lean = 0;
  bool operator==(const ControlSample&) const = default;
};

// Who holds a vehicle control. Each source holds or releases on its own, so an
// on-screen button letting go does not cancel a QA hold of the same control.
constexpr int kControlSourceOnScreen = 1;
constexpr int kControlSourceQa = 2;

// Keys, pointer and vehicle controls for one run. Events are fed between frames
// (by the desktop face, tests or the QA runner) and become visible at the start
// of the next frame: a key pressed is "down" during that frame's update and held
// until released; released, it is "up" during the frame after. A press and release
// fed before one frame are still seen as down in one frame and up in the next.
class Input : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::Input;
  explicit Input(Engine& e);

  void beginFrame() override;

  // ---- keys
  bool getKey(KeyCode key) const;
  bool getKeyDown(KeyCode key) const;
  bool getKeyUp(KeyCode key) const;
  bool anyKeyDown() const;
  bool backPressed() const { return getKeyDown(KeyCode::Escape); }
  void pressKey(KeyCode key);
  void releaseKey(KeyCode key);

  // ---- pointer (the primary button, or the first finger; PointerRouter feeds it)
  ScreenPoint pointerPosition() const { return pointer_; }
  ScreenPoint pointerDelta() const { return delta_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerDown() const { return pointerDownFrame_; }
  bool pointerUp() const { return pointerUpFrame_; }
  void movePointer(float x, float y);
  // A press puts the pointer at the point without counting it as movement, so a
  // finger landing far away does not swing the mouse axes.
  void pressPointer(float x, float y);
  void releasePointer(float x, float y);

  // "Mouse X" / "Mouse Y": pointer movement this frame, 0.1 per pixel (y up is
  // positive). Unknown axes read 0.
  float getAxis(const std::string& name) const;

  // The mouse wheel's turn this frame, in notches: y positive turned away from the
  // player, x positive tilted right. Turns fed before a frame add up.
  ScreenPoint wheel() const { return wheel_; }
  void turnWheel(float x, float y);
  static constexpr float kMouseAxisPerPixel = 0.1f;

  // ---- vehicle controls
  void setControlHeld(VehicleControl control, bool held, int source);
  void releaseControls(int source);
  bool controlHeld(VehicleControl control) const;  // by any source, keys included
  void setGamepadAxes(float throttle, float brake, float lean);
  float throttle() const;  // 0..1
  float brake() const;     // 0..1
  float lean() const;      // -1 left .. +1 right
  ControlSample controls() const { return {throttle(), brake(), lean()}; }
  // While set, the three values above come from `source` for the physics step the
  // run is in (a replay), whatever keys, buttons or pads hold.
  void overrideControls(std::function<ControlSample(int64_t physicsStep)> source) { override_ = std::move(source); }
  bool controlsOverridden() const { return static_cast<bool>(override_); }

 private:
  enum class EventKind { KeyPress, KeyRelease, PointerMove, PointerPress, PointerRelease };
  struct Pending {
    EventKind kind;
    int key = 0;
    float x = 0, y = 0;
  };
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  bool keyboardHolds(VehicleControl control) const;
  bool sourceHolds(VehicleControl control) const;

  std::vector<Pending> pending_;
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> up_{};

  ScreenPoint pointer_;
  ScreenPoint delta_;
  ScreenPoint wheel_, wheelPending_;
  bool pointerHeld_ = false;
  bool pointerDownFrame_ = false;
  bool pointerUpFrame_ = false;

  std::vector<std::pair<VehicleControl, int>> holds_;
  float padThrottle_ = 0, padBrake_ = 0, padLean_ = 0;
  std::function<ControlSample(int64_t)> override_;
};

}  // namespace engine
