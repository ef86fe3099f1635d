/*
 * Turns queued key, pointer and wheel input into state that stays fixed for a frame, and merges
 * several sources into vehicle controls. The press, release and move calls only queue events;
 * beginFrame() applies them, so it must run once a frame before the state is read. Throttle, brake
 * and lean combine held keys, holds registered by other sources and gamepad axes. An override
 * function, when set, replaces all of these.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace engine {

namespace {

// The position in this table is the KeyCode value, so the order must match the enum. A missing
// name would leave a null pointer at the end.
const std::array<const char*, static_cast<size_t>(KeyCode::Count)>& keyNames() {
  static const std::array<const char*, static_cast<size_t>(KeyCode::Count)> names = {
      "escape", "space", "return", "tab", "backspace",
      "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
      "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
      "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
      "left", "right", "up", "down",
      "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
      "left shift", "right shift", "left ctrl", "right ctrl"};
  return names;
}

std::string lower(const std::string& s) {
  std::string out = s;
  // tolower() is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Ignores case and accepts two short forms that the table does not list; an unknown name gives
// nullopt.
std::optional<KeyCode> keyFromName(const std::string& name) {
  const std::string n = lower(name);
  if (n == "enter") return KeyCode::Return;
  if (n == "esc") return KeyCode::Escape;
  const auto& names = keyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (n == names[i]) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string keyName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  // A value past the table, such as KeyCode::Count, gives an empty string.
  return i < keyNames().size() ? keyNames()[i] : std::string();
}

std::optional<VehicleControl> vehicleControlFromName(const std::string& name) {
  const std::string n = lower(name);
  if (n == "throttle") return VehicleControl::Throttle;
  if (n == "brake") return VehicleControl::Brake;
  if (n == "left") return VehicleControl::Left;
  if (n == "right") return VehicleControl::Right;
  return std::nullopt;
}

Input::Input(Engine& e) : Service(e) {}

// Press and release flags last one frame and are cleared here, while the held flags carry over.
// Wheel movement gathered since the previous call becomes this frame's value.
void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  pointerDownFrame_ = false;
  pointerUpFrame_ = false;
  delta_ = {};
  wheel_ = wheelPending_;
  wheelPending_ = {};

  // An edge is seen for a whole frame: a second edge on the same key (or on the
  // pointer) waits for the next frame, and so does everything fed after it for
  // that key (or the pointer).
  std::array<bool, kKeys> keyBlocked{};
  bool pointerBlocked = false;
  // Collects postponed events in the order they arrived, so replaying them next frame keeps their
  // sequence.
  std::vector<Pending> later;
  for (const Pending& ev : pending_) {
    switch (ev.kind) {
      case EventKind::KeyPress:
      case EventKind::KeyRelease: {
        const auto k = static_cast<size_t>(ev.key);
        const bool press = ev.kind == EventKind::KeyPress;
        // Press, release, press on one key within a frame is spread over three: down in the first,
        // up in the second, down again in the third. Without this a quick tap would show both
        // edges at once.
        if (!keyBlocked[k] && (down_[k] || (press && up_[k]))) keyBlocked[k] = true;
        if (keyBlocked[k]) {
          later.push_back(ev);
        } else if (press && !held_[k]) {
          // A press on a key already held, as from auto-repeat, falls through both branches and
          // makes no new edge.
          held_[k] = true;
          down_[k] = true;
        } else if (!press && held_[k]) {
          held_[k] = false;
          up_[k] = true;
        }
        break;
      }
      case EventKind::PointerMove:
      case EventKind::PointerPress:
      case EventKind::PointerRelease: {
        const bool press = ev.kind == EventKind::PointerPress;
        const bool release = ev.kind == EventKind::PointerRelease;
        // Moves still pass after a press, until a second edge arrives; from then on moves wait as
        // well, so that they are not applied ahead of it.
        if (!pointerBlocked && (pointerDownFrame_ && (press || release))) pointerBlocked = true;
        if (!pointerBlocked && press && pointerUpFrame_) pointerBlocked = true;
        if (pointerBlocked) {
          later.push_back(ev);
          break;
        }
        if (press) {
          // A press sets the position without adding to the delta, so a touch landing far from the
          // last one does not count as a drag.
          pointer_ = {ev.x, ev.y};
        } else {
          // Movement adds up over the frame: from x = 10, a move to 14 and a release at 15 give 5.
          delta_.x += ev.x - pointer_.x;
          delta_.y += ev.y - pointer_.y;
          pointer_ = {ev.x, ev.y};
        }
        if (press && !pointerHeld_) {
          pointerHeld_ = true;
          pointerDownFrame_ = true;
        } else if (release && pointerHeld_) {
          pointerHeld_ = false;
          pointerUpFrame_ = true;
        }
        break;
      }
    }
  }
  // Replaces the queue with just the postponed events, which go first next frame.
  pending_ = std::move(later);
}

bool Input::getKey(KeyCode key) const {
  const auto k = static_cast<size_t>(key);
  // The range test comes first, so an invalid key reads as not held instead of indexing past the
  // array.
  return k < kKeys && held_[k];
}

bool Input::getKeyDown(KeyCode key) const {
  const auto k = static_cast<size_t>(key);
  return k < kKeys && down_[k];
}

bool Input::getKeyUp(KeyCode key) const {
  const auto k = static_cast<size_t>(key);
  return k < kKeys && up_[k];
}

// Looks at keys that went down this frame; keys merely held and pointer presses do not count.
bool Input::anyKeyDown() const {
  return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

void Input::turnWheel(float x, float y) {
  wheelPending_.x += x;
  wheelPending_.y += y;
}

void Input::pressKey(KeyCode key) {
  // Invalid keys are dropped here because beginFrame() indexes its arrays without checking.
  if (static_cast<size_t>(key) < kKeys) pending_.push_back({EventKind::KeyPress, static_cast<int>(key)});
}

void Input::releaseKey(KeyCode key) {
  if (static_cast<size_t>(key) < kKeys) pending_.push_back({EventKind::KeyRelease, static_cast<int>(key)});
}

void Input::movePointer(float x, float y) { pending_.push_back({EventKind::PointerMove, 0, x, y}); }

void Input::pressPointer(float x, float y) { pending_.push_back({EventKind::PointerPress, 0, x, y}); }

void Input::releasePointer(float x, float y) { pending_.push_back({EventKind::PointerRelease, 0, x, y}); }

float Input::getAxis(const std::string& name) const {
  if (name == "Mouse X") return delta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return delta_.y * kMouseAxisPerPixel;
  return 0;
}

// A hold is a control paired with its source, so two sources can hold the throttle and one letting
// go leaves the other's in place. Repeated calls add no duplicate, so a single release is enough.
void Input::setControlHeld(VehicleControl control, bool held, int source) {
  const std::pair<VehicleControl, int> hold{control, source};
  auto it = std::find(holds_.begin(), holds_.end(), hold);
  if (held && it == holds_.end()) holds_.push_back(hold);
  if (!held && it != holds_.end()) holds_.erase(it);
}

// Drops all holds of one source at once, whatever controls they were for.
void Input::releaseControls(int source) {
  std::erase_if(holds_, [source](const auto& h) { return h.second == source; });
}

bool Input::keyboardHolds(VehicleControl control) const {
  switch (control) {
    case VehicleControl::Throttle: return getKey(KeyCode::Up) || getKey(KeyCode::W);
    case VehicleControl::Brake: return getKey(KeyCode::Down) || getKey(KeyCode::S);
    case VehicleControl::Left: return getKey(KeyCode::Left) || getKey(KeyCode::A);
    case VehicleControl::Right: return getKey(KeyCode::Right) || getKey(KeyCode::D);
  }
  return false;
}

bool Input::sourceHolds(VehicleControl control) const {
  return std::any_of(holds_.begin(), holds_.end(), [control](const auto& h) { return h.first == control; });
}

bool Input::controlHeld(VehicleControl control) const { return keyboardHolds(control) || sourceHolds(control); }

// Stores the latest values, which stay in force until the next call. Throttle and brake are
// limited to 0..1, lean to -1..1.
void Input::setGamepadAxes(float throttle, float brake, float lean) {
  padThrottle_ = clamp01(throttle);
  padBrake_ = clamp01(brake);
  padLean_ = clampf(lean, -1, 1);
}

float Input::throttle() const {
  // The override is asked by physics step number, so its answer can differ from step to step, and
  // it wins over all live input.
  if (override_) return override_(engine().time().physicsStepCount).throttle;
  // A digital hold means full throttle, whatever the pad reports.
  return controlHeld(VehicleControl::Throttle) ? 1.0f : padThrottle_;
}

float Input::brake() const {
  if (override_) return override_(engine().time().physicsStepCount).brake;
  return controlHeld(VehicleControl::Brake) ? 1.0f : padBrake_;
}

float Input::lean() const {
  if (override_) return override_(engine().time().physicsStepCount).lean;
  // Left and right held together cancel to 0. The pad is then added and the sum limited: right
  // with a pad lean of -0.4 gives 0.6, and right with 0.5 gives 1.
  const float digital = (controlHeld(VehicleControl::Right) ? 1.0f : 0.0f) - (controlHeld(VehicleControl::Left) ? 1.0f : 0.0f);
  return clampf(digital + padLean_, -1, 1);
}

}  // namespace engine
