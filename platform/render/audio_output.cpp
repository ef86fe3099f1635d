/*
 * Opens an SDL device and feeds it from two sides: sync gives the mixer the engine's current
 * voices, and SDL calls callback to draw mixed frames from it. When no real device opens, open
 * falls back to the silent driver. mono_ gets its size before the device exists, and close shuts
 * the device, which ends the callbacks that use this object.
 */
#include "platform/render/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr const char* kSilentDriver = "dummy";
}  // namespace

bool AudioOutput::openDevice(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  // Room for any buffer the driver asks for, so the audio thread never allocates.
  mono_.assign(16384, 0.0f);
  SDL_AudioSpec have{};
  // The last argument, 0, allows no change to the requested format: SDL converts for the hardware,
  // and callback can rely on float stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* d = SDL_GetCurrentAudioDriver();
  driver_ = d ? d : "";
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioOutput::open() {
  close();
  std::string why;
  if (openDevice(why) && driver_ != kSilentDriver) return true;
  // No sound card or server: the silent driver keeps every path of the game the same.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kSilentDriver, SDL_HINT_OVERRIDE);
  std::string silentWhy;
  // device_ is already set when the first try opened the silent driver; that device is kept and
  // not opened twice.
  const bool ok = device_ || openDevice(silentWhy);
  silent_ = true;
  Log::warning("Audio: no sound device (" + (why.empty() ? std::string("only the silent driver") : why) +
               "); the game runs silently");
  return ok;
}

void AudioOutput::close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_ = 0;
  silent_ = false;
  driver_.clear();
}

void AudioOutput::sync(Engine& engine) {
  if (!device_) return;
  if (const Audio* audio = engine.findService<Audio>()) mixer_.update(audio->voices(), audio->runId());
  else mixer_.update({}, 0);
}

void AudioOutput::callback(void* self, uint8_t* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  std::memset(stream, 0, static_cast<size_t>(bytes));
  // 8192 bytes hold 8192 / (2 * 4) = 1024 frames. Frames beyond the size of mono_ keep the silence
  // written above.
  const size_t frames = std::min(static_cast<size_t>(bytes) / (2 * sizeof(float)), out->mono_.size());
  out->mixer_.mix(out->mono_.data(), frames);
  auto* dst = reinterpret_cast<float*>(stream);
  for (size_t i = 0; i < frames; ++i) dst[2 * i] = dst[2 * i + 1] = out->mono_[i];
}

}  // namespace engine
