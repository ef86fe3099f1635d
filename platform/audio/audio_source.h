#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace engine {

enum class AudioState { Stopped = 0, Playing = 1, Paused = 2 };

// Plays one clip. Playback moves on real time; a clip that is not looped stops at
// its end. Only an enabled source on an active object plays: disabling it stops it,
// and enabling it again starts it afresh when `playOnAwake` is set.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float pitch = 1;
  bool ignoreListenerVolume = false;
  bool ignoreListenerPause = false;
  float spatialBlend = 0;
  // Mixer group this source plays through; its volume parameter scales the source.
  std::shared_ptr<AudioMixer> outputMixer;
  std::string outputGroup;

  // From the start of the clip, whatever the state was.
  void play();
  void pause();
  void unPause();
  void stop();

  bool isPlaying() const { return state_ == AudioState::Playing; }
  // The source's own state; the listener's pause does not change it (see heldByListener).
  AudioState state() const { return state_; }
  // Playing, but silent and still because the listener is paused.
  bool heldByListener() const;
  double time() const { return position_; }
  void setTime(double seconds);
  uint64_t playId() const { return playId_; }

  // volume x (ignoreListenerVolume ? 1 : listener volume) x mixer group gain; 0 when muted.
  float effectiveVolume() const;

  // Moves playback on by `realDt` seconds (the Audio service calls this once a frame).
  void advance(double realDt, bool listenerPaused);

  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("pitch", &AudioSource::pitch)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("outputMixer", &AudioSource::outputMixer)
        .field("outputGroup", &AudioSource::outputGroup)
        .op("Play", &AudioSource::play)
        .op("Pause", &AudioSource::pause)
        .op("UnPause", &AudioSource::unPause)
        .op("Stop", &AudioSource::stop);
  }

 private:
  AudioState state_ = AudioState::Stopped;
  double position_ = 0;
  uint64_t playId_ = 0;
};

}  // namespace engine
