#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Plays the audio source on its object 5 seconds of game time after it starts,
// then every 15 seconds.
class Invoke : public engine::Component {
 public:
  void start() override;

  static void reflect(engine::TypeBuilder<Invoke>&) {}

 private:
  void Sound();
};
