#pragma once
#include <functional>
#include <optional>

#include "platform/core/object.h"
#include "platform/core/service.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_tree.h"

namespace engine {

class GameObject;

// Routes the primary pointer (mouse button or first finger) for one run. A press
// goes to the topmost UI graphic under the point that is a raycast target (see
// uiDrawList for the order), and from it up to the nearest control: a Button is
// clicked by a release over it, a Toggle flips, a Slider or Scrollbar follows the
// pointer, an OnScreenControl holds its control until the release, and
// PointerHandler components hear down, drag and up. When no UI graphic is under
// the point the world picker (set by the physics layer) names the 3D object there,
// whose handlers then hear the press. Every event also feeds Input's pointer, so
// this is the one entry point for the desktop face, tests and QA alike.
class PointerRouter : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::PointerRouter;
  explicit PointerRouter(Engine& e) : Service(e) {}

  void setScreenSize(float width, float height);
  float screenWidth() const { return width_; }
  float screenHeight() const { return height_; }

  using WorldPicker = std::function<GameObject*(float sx, float sy)>;
  void setWorldPicker(WorldPicker picker) { picker_ = std::move(picker); }

  void press(float x, float y);
  void drag(float x, float y);  // also plain pointer movement when nothing is pressed
  void release(float x, float y);

  // Touch: the first finger down is the pointer until it lifts; others are ignored.
  void touchDown(int id, float x, float y);
  void touchMove(int id, float x, float y);
  void touchUp(int id, float x, float y);

  // The press in progress lets go of its control without a click: a scrolling
  // list took the gesture over (a swipe that began on one of its buttons).
  void cancelPress();
  bool pressing() const { return pressing_; }
  ScreenPoint pressPosition() const { return pressAt_; }

  // The topmost raycast-target graphic under the point, if any.
  std::optional<UiElement> raycast(float x, float y) const;

  // A control that became unusable while held (hidden, disabled, made
  // non-interactable) lets go; it is not clicked on the later release.
  void beginFrame() override;

 private:
  void slideTo(GameObject& target, float x, float y);
  void notify(GameObject& target, void (PointerHandler::*hook)(const PointerEvent&), const PointerEvent& ev);
  PointerEvent event(float x, float y) const;
  void releaseHolds();

  float width_ = 1920, height_ = 1080;
  WorldPicker picker_;
  Handle<GameObject> pressed_;
  bool pressedUi_ = false;
  bool pressing_ = false;
  ScreenPoint pressAt_, last_;
  int touch_ = -1;
};

}  // namespace engine
