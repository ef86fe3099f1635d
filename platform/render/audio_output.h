#pragma once
#include <cstdint>
#include <string>

#include "platform/render/clip_maker.h"
#include "platform/render/voice_mixer.h"

namespace engine {

class Engine;

// The sound device, fed by a VoiceMixer from the engine's playing sources. With no
// usable device (no sound card, no sound server) it opens SDL's silent driver so
// the game runs on unchanged, and says so once in the log.
class AudioOutput {
 public:
  static constexpr int kRate = 48000;

  AudioOutput() : mixer_(kRate) { mixer_.setClipMaker(&clipMaker_); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput() { close(); }

  // True when some device (maybe the silent one) is open.
  bool open();
  void close();
  bool silent() const { return silent_; }

  // Hands the mixer what the engine plays this frame.
  void sync(Engine& engine);
  const VoiceMixer& mixer() const { return mixer_; }

 private:
  static void callback(void* self, uint8_t* stream, int bytes);
  bool openDevice(std::string& error);

  ClipMaker clipMaker_;
  VoiceMixer mixer_;
  uint32_t device_ = 0;
  bool silent_ = false;
  std::string driver_;
  std::vector<float> mono_;
};

}  // namespace engine
