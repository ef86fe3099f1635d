#pragma once
#include "platform/input/input.h"

namespace engine {

struct PointerEvent {
  ScreenPoint position;       // where the pointer is now
  ScreenPoint delta;          // movement since the last event of this press
  ScreenPoint pressPosition;  // where the press began
};

// Implemented by components (next to Component) that want the pointer's press,
// drag and release when a press begins on their object (or a child): UI elements
// hit by the pointer, or 3D objects found by the world picker. Drag and release
// go to the object the press began on, wherever the pointer is by then.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
};

}  // namespace engine
