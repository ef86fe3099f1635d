#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace engine {

// Marks where the player hears from (the camera, usually). Its volume and pause
// are one per run, so they are reached statically through the Audio service.
class AudioListener : public Component {
 public:
  static float listenerVolume();
  static void setListenerVolume(float v);
  static bool listenerPaused();
  static void setListenerPaused(bool paused);

  static void reflect(TypeBuilder<AudioListener>&) {}
};

}  // namespace engine
