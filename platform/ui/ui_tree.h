#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace engine {

class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;

// One graphic as the screen shows it, in draw order (later ones on top).
struct UiElement {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the top-level canvas it draws with
  ScreenRect rect;
  float alpha = 1;           // product of the canvas groups above
  bool blocksRaycasts = true;
};

// Every drawn graphic of the run: top-level canvases by sorting order (ties in
// hierarchy order), then depth-first with later siblings on top. Inactive objects,
// disabled graphics and anything under a disabled canvas are left out.
std::vector<UiElement> uiDrawList(Engine& engine, float screenWidth, float screenHeight);

// The element's rectangle on a screen of this size; nothing when it is not under a canvas.
std::optional<ScreenRect> screenRect(const GameObject& go, float screenWidth, float screenHeight);

// Why the player cannot reach a UI object now (inactive in the hierarchy, under a
// canvas group that forbids interaction, under a disabled canvas or none), or "".
std::string uiBlocker(const GameObject& go);
// The same for a control, which must also be enabled; `kind` names it in the
// reason ("Button", "Slider", ...).
std::string uiBlocker(const Component& control, const std::string& kind);

}  // namespace engine
