#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/service.h"

namespace engine {

class AudioClip;
class AudioSource;

// One source as the output device should hear it this frame.
struct AudioVoice {
  const AudioSource* source = nullptr;  // identity across frames
  uint64_t playId = 0;                  // changes whenever the source starts from the beginning
  std::shared_ptr<const AudioClip> clip;
  double position = 0;                  // seconds into the clip
  float gain = 0;                       // volume after mute, listener and mixer group
  float pitch = 1;
  bool loop = false;
};

// The run's audio: the listener's volume and pause, and the clock that moves
// every playing source along on real time (the time scale never slows sound).
class Audio : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::Audio;
  explicit Audio(Engine& e);

  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);
  bool listenerPaused() const { return listenerPaused_; }
  void setListenerPaused(bool paused) { listenerPaused_ = paused; }

  // Sources that are enabled in an active object, in the order they were enabled.
  std::vector<AudioSource*> sources() const;
  // What the desktop mixer plays this frame: sources that are playing and not
  // held by the listener's pause.
  std::vector<AudioVoice> voices() const;

  // Distinguishes this run from every other one in the process.
  uint64_t runId() const { return runId_; }

  void lateFrame(double scaledDt, double realDt) override;

  void attach(AudioSource& s);
  void detach(AudioSource& s);

 private:
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  uint64_t runId_;
  std::vector<Handle<AudioSource>> sources_;
};

}  // namespace engine
