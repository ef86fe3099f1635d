/*
 * Keeps a list of playing channels that two calls share under one mutex. update() matches the
 * voices it is given to channels and sets their targets; mix() advances those channels and adds
 * them into the output buffer. A channel that update() no longer finds in the list is marked as
 * ending, and the next mix() ramps it to zero and drops it.
 */
#include "platform/render/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/render/clip_maker.h"

namespace engine {

namespace {

// Difference of two clip positions, the short way round for a looped clip.
double drift(double a, double b, double length, bool loop) {
  // For a looped 10 second clip, 9.95 and 0.05 differ by 9.9, which folds to min(9.9, 0.1) = 0.1
  // and stays under the resync limit.
  double d = std::fabs(a - b);
  if (loop && length > 0) {
    d = std::fmod(d, length);
    d = std::min(d, length - d);
  }
  return d;
}

}  // namespace

void VoiceMixer::update(const std::vector<AudioVoice>& voices, uint64_t runId) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Channel& c : channels_) c.seen = false;
  for (const AudioVoice& v : voices) {
    if (!v.clip || v.clip->frames() == 0 || v.clip->sampleRate <= 0) continue;
    if (!v.clip->ready()) {
      if (maker_) {
        maker_->request(v.clip);
        continue;
      }
      v.clip->samples();
    }
    // An ending channel is not revived: if its voice comes back, a fresh channel starts beside the
    // fading one. A new runId likewise gets a new channel.
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) {
      return !c.ending && c.source == v.source && c.playId == v.playId && c.runId == runId && c.clip == v.clip;
    });
    if (it == channels_.end()) {
      Channel c;
      c.source = v.source;
      c.playId = v.playId;
      c.runId = runId;
      c.clip = v.clip;
      c.position = v.position;
      // Gain starts at its target, so a new voice is heard at full level from its first sample
      // instead of fading in.
      c.gain = c.target = std::max(v.gain, 0.0f);
      channels_.push_back(c);
      it = channels_.end() - 1;
    } else if (drift(it->position, v.position, v.clip->length(), v.loop) > kResyncSeconds) {
      it->position = v.position;
    }
    it->target = std::max(v.gain, 0.0f);
    it->pitch = v.pitch;
    it->loop = v.loop;
    it->seen = true;
  }
  // Voices the engine no longer plays fade out over one buffer instead of clicking.
  for (Channel& c : channels_)
    if (!c.seen) {
      c.ending = true;
      c.target = 0;
    }
}

void VoiceMixer::mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Channel& c : channels_) {
    const AudioClip& clip = *c.clip;
    const std::vector<float>& samples = clip.samples();
    const size_t n = samples.size();
    const double length = clip.length();
    // Pitch and sample rate conversion both happen here: a 24000 Hz clip at pitch 1 on a 48000 Hz
    // device moves half a clip sample per output sample.
    const double step = c.pitch / rate_;  // clip seconds per output sample
    const float gainStep = (c.target - c.gain) / static_cast<float>(std::max<size_t>(frames, 1));
    for (size_t i = 0; i < frames; ++i) {
      c.gain += gainStep;
      if (c.position >= length) {
        if (!c.loop) break;
        c.position = std::fmod(c.position, length);
      }
      const double at = c.position * clip.sampleRate;
      const size_t i0 = std::min(static_cast<size_t>(at), n - 1);
      // The last sample blends towards the first in a loop, and towards itself otherwise.
      const size_t i1 = i0 + 1 < n ? i0 + 1 : (c.loop ? 0 : i0);
      const float t = static_cast<float>(at - static_cast<double>(i0));
      out[i] += (samples[i0] + (samples[i1] - samples[i0]) * t) * c.gain;
      c.position += step;
    }
    // Rounding, or the early break above, can leave the gain short of its target; the removal test
    // below needs an exact 0.
    c.gain = c.target;
  }
  // A finished voice that update() still lists keeps its channel; dropping it would make the next
  // update() start the voice again.
  std::erase_if(channels_, [](const Channel& c) {
    const bool finished = !c.loop && c.position >= c.clip->length();
    return c.ending && (c.gain <= 0 || finished);
  });
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t VoiceMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.ending; }));
}

}  // namespace engine
