/*
 * Sets one repeating timer at start and looks the audio source up again on each tick, so an object
 * without one stays silent.
 */
#include "rider_track/invoke.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

MS_REGISTER(Invoke, 0);

void Invoke::start() { invokeRepeating("Sound", 5, 15, [this] { Sound(); }); }

void Invoke::Sound() {
  if (auto* source = gameObject()->getComponent<engine::AudioSource>()) source->play();
}
