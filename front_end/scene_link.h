#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

// A button's way to a scene by name, for screens off the build order's chain
// (the item store from the main menu and the vehicle screen).
class SceneLink : public engine::Component {
 public:
  std::string SceneName;

  void Open();

  static void reflect(engine::TypeBuilder<SceneLink>& r) {
    r.field("SceneName", &SceneLink::SceneName).op("Open", &SceneLink::Open);
  }
};
