#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace engine {

// A mono sound: float samples in [-1, 1] at one sample rate.
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetType = "AudioClip";

  AudioClip() = default;
  AudioClip(std::vector<float> samples, int sampleRate) : samples(std::move(samples)), sampleRate(sampleRate) {}

  std::vector<float> samples;
  int sampleRate = 22050;

  // Seconds; 0 for an empty clip or a clip without a valid rate.
  double length() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

// 16-bit PCM WAV. Several channels are mixed down to mono on load; samples are
// clamped to [-1, 1] on save. Errors say what is wrong with the file.
std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, std::string& error);
std::vector<uint8_t> encodeWav(const AudioClip& clip);
std::shared_ptr<AudioClip> loadWav(const std::string& path, std::string& error);
bool saveWav(const AudioClip& clip, const std::string& path, std::string& error);

}  // namespace engine
