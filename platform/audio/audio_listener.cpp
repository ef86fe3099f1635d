/*
 * Forwards the static listener calls to the Audio service of the current engine, so they work
 * without any AudioListener object to call them on.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace engine {

MS_REGISTER(AudioListener, 0);

// With no current engine, reads report full volume and not paused, and writes are dropped.
float AudioListener::listenerVolume() {
  Engine* e = Engine::currentOrNull();
  return e ? e->service<Audio>().listenerVolume() : 1.0f;
}

void AudioListener::setListenerVolume(float v) {
  if (Engine* e = Engine::currentOrNull()) e->service<Audio>().setListenerVolume(v);
}

bool AudioListener::listenerPaused() {
  Engine* e = Engine::currentOrNull();
  return e && e->service<Audio>().listenerPaused();
}

void AudioListener::setListenerPaused(bool paused) {
  if (Engine* e = Engine::currentOrNull()) e->service<Audio>().setListenerPaused(paused);
}

}  // namespace engine
