#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace engine {

// A mono sound: float samples in [-1, 1] at one sample rate. A clip may be made
// on first use: its length is known from the start, its samples are made the
// first time they are read (from any thread, once).
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetType = "AudioClip";

  AudioClip() = default;
  AudioClip(std::vector<float> samples, int sampleRate);
  // `frames` samples long; `make` gives them (cut or padded to that length).
  AudioClip(size_t frames, int sampleRate, std::function<std::vector<float>()> make);

  int sampleRate = 22050;

  const std::vector<float>& samples() const;
  // The samples are there: reading them costs nothing.
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  size_t frames() const { return frames_; }

  // Seconds; 0 for an empty clip or a clip without a valid rate.
  double length() const {
    return sampleRate > 0 ? static_cast<double>(frames_) / sampleRate : 0.0;
  }

 private:
  size_t frames_ = 0;
  std::function<std::vector<float>()> make_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> ready_{true};
  mutable std::vector<float> samples_;
};

// 16-bit PCM WAV. Several channels are mixed down to mono on load; samples are
// clamped to [-1, 1] on save. Errors say what is wrong with the file.
std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, std::string& error);
std::vector<uint8_t> encodeWav(const AudioClip& clip);
std::shared_ptr<AudioClip> loadWav(const std::string& path, std::string& error);
bool saveWav(const AudioClip& clip, const std::string& path, std::string& error);

}  // namespace engine
