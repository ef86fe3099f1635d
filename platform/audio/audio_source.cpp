/*
 * Runs a small state machine over one clip: play, pause, unPause and stop switch the state, and
 * advance moves the position by real time scaled by pitch. Enabling attaches the source to the
 * Audio service and disabling stops and detaches it. The effective volume is worked out afresh on
 * each call, so changes to the source, listener or mixer group need no notification.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

MS_REGISTER(AudioSource, 0);

namespace {

Engine* engineOf(const Component& c) {
  if (c.gameObject() && c.gameObject()->engine()) return c.gameObject()->engine();
  return Engine::currentOrNull();
}

}  // namespace

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource" + (gameObject() ? " on " + gameObject()->path() : std::string()) +
                 " cannot play while it is disabled or its object inactive");
    return;
  }
  position_ = 0;
  if (!clip || clip->length() <= 0) {
    state_ = AudioState::Stopped;
    return;
  }
  state_ = AudioState::Playing;
  // Counts successful starts, so a restart of the same clip can be told from playback that simply
  // went on.
  ++playId_;
}

void AudioSource::pause() {
  if (state_ == AudioState::Playing) state_ = AudioState::Paused;
}

void AudioSource::unPause() {
  if (state_ == AudioState::Paused) state_ = AudioState::Playing;
}

void AudioSource::stop() {
  state_ = AudioState::Stopped;
  position_ = 0;
}

bool AudioSource::heldByListener() const {
  if (state_ != AudioState::Playing || ignoreListenerPause) return false;
  Engine* e = engineOf(*this);
  return e && e->service<Audio>().listenerPaused();
}

void AudioSource::setTime(double seconds) {
  const double len = clip ? clip->length() : 0;
  // The negated test also sends NaN to the start.
  if (len <= 0 || !(seconds > 0)) {
    position_ = 0;
    return;
  }
  // The position stays strictly below the length, so a seek past the end lands just before it and
  // the next advance that moves it stops or wraps.
  position_ = std::min(seconds, std::nextafter(len, 0.0));
}

float AudioSource::effectiveVolume() const {
  if (mute) return 0;
  float v = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
  if (!ignoreListenerVolume) {
    Engine* e = engineOf(*this);
    if (e) v *= e->service<Audio>().listenerVolume();
  }
  if (outputMixer && !outputGroup.empty()) v *= outputMixer->groupGain(outputGroup);
  return v;
}

void AudioSource::advance(double realDt, bool listenerPaused) {
  if (state_ != AudioState::Playing) return;
  if (listenerPaused && !ignoreListenerPause) return;
  const double len = clip ? clip->length() : 0;
  if (len <= 0) {
    stop();
    return;
  }
  const double rate = pitch > 0 ? pitch : 0.0;
  position_ += (realDt > 0 ? realDt : 0.0) * rate;
  // Within half a sample of the end nothing is left to hear; this also keeps
  // summed frame times from missing the end by a rounding error.
  const double end = len - 0.5 / clip->sampleRate;
  // For a 1 s clip at 1000 Hz the end is 0.9995 s.
  if (position_ < end) return;
  if (!loop) {
    stop();
    return;
  }
  // The overshoot is kept: 1.2 s into a 1 s clip goes on at 0.2 s. A remainder within half a
  // sample of the end counts as the start.
  position_ = std::fmod(position_, len);
  if (position_ >= end) position_ = 0;
}

void AudioSource::onEnable() {
  engine().service<Audio>().attach(*this);
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
  // Looked up as a pointer that may be null, so disabling does not depend on the service being
  // there.
  if (Audio* a = engine().findService<Audio>()) a->detach(*this);
}

}  // namespace engine
