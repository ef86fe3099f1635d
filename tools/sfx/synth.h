#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace sfx {

constexpr int kSampleRate = 22050;

// The game's event sounds and music loops, made from oscillators, envelopes and
// filtered noise. The same name always gives the same samples.
const std::vector<std::string>& soundNames();
// Null for a name not in soundNames(). Loops (music, engine) join seamlessly.
std::shared_ptr<engine::AudioClip> synthesize(const std::string& soundName);
// The same clip, its length known at once and its samples made when first read:
// a run that never plays a sound never pays for making it.
std::shared_ptr<engine::AudioClip> synthesizeOnUse(const std::string& soundName);
bool isLoop(const std::string& soundName);

}  // namespace sfx
