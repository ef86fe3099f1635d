/*
 * Tracks the attached sources, advances them on real time in lateFrame and lists the voices to be
 * heard. Sources come and go through attach and detach; a handle may turn null in between, so
 * sources() skips those and lateFrame removes them.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace engine {
namespace {

// Incremented before use, so the first run gets 1.
std::atomic<uint64_t> g_runs{0};

}  // namespace

Audio::Audio(Engine& e) : Service(e), runId_(++g_runs) {}

void Audio::setListenerVolume(float v) {
  // clamp would let NaN through; the old volume stays instead.
  if (std::isnan(v)) return;
  listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}

std::vector<AudioSource*> Audio::sources() const {
  std::vector<AudioSource*> out;
  for (const auto& h : sources_)
    if (AudioSource* s = h.get()) out.push_back(s);
  return out;
}

std::vector<AudioVoice> Audio::voices() const {
  std::vector<AudioVoice> out;
  for (AudioSource* s : sources()) {
    if (!s->isPlaying() || s->heldByListener() || !s->clip) continue;
    AudioVoice v;
    v.source = s;
    v.playId = s->playId();
    v.clip = s->clip;
    v.position = s->time();
    v.gain = s->effectiveVolume();
    v.pitch = s->pitch > 0 ? s->pitch : 0.0f;
    v.loop = s->loop;
    out.push_back(std::move(v));
  }
  return out;
}

void Audio::lateFrame(double /*scaledDt*/, double realDt) {
  // sources() returns a copy, so attaching or detaching during advance cannot invalidate this
  // loop.
  for (AudioSource* s : sources()) s->advance(realDt, listenerPaused_);
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h.get(); });
}

void Audio::attach(AudioSource& s) {
  for (const auto& h : sources_)
    if (h.get() == &s) return;
  sources_.emplace_back(&s);
}

void Audio::detach(AudioSource& s) {
  std::erase_if(sources_, [&](const Handle<AudioSource>& h) { return !h.get() || h.get() == &s; });
}

}  // namespace engine
