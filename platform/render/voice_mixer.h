#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"

namespace engine {

class AudioClip;
class ClipMaker;

// Mixes the engine's playing sources into one mono stream for the sound device.
// The engine says once a frame what should sound (clip, position, gain, pitch,
// loop); the mixer plays each voice on from there sample by sample, following
// gain changes smoothly, and only jumps to the engine's position when the two
// drift apart (a seek, or a long hitch). update() and mix() may run on different
// threads. A clip not made yet is handed to the clip maker, when there is one,
// and its voice starts once it is ready; without one update() makes it.
class VoiceMixer {
 public:
  static constexpr double kResyncSeconds = 0.15;

  explicit VoiceMixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {}

  void setClipMaker(ClipMaker* maker) { maker_ = maker; }
  void update(const std::vector<AudioVoice>& voices, uint64_t runId);
  // Writes `frames` mono samples (silence where nothing plays) and moves the voices on.
  void mix(float* out, size_t frames);
  size_t voiceCount() const;

 private:
  struct Channel {
    const AudioSource* source = nullptr;
    uint64_t playId = 0;
    uint64_t runId = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // seconds into the clip
    float gain = 0;       // now
    float target = 0;     // where the gain is heading
    float pitch = 1;
    bool loop = false;
    bool ending = false;  // fading out, then dropped
    bool seen = false;
  };

  const int rate_;
  ClipMaker* maker_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<Channel> channels_;
};

}  // namespace engine
