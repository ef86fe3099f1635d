/*
 * Starting the component launches a sequence that waits, then plays the source.
 */
#include "front_end/demo_sound.h"

MS_REGISTER(DemoSound, 0);

void DemoSound::start() { startSequence(PlayLater()); }

engine::Sequence DemoSound::PlayLater() {
  co_await engine::wait(2);
  if (abc) abc->play();
}
