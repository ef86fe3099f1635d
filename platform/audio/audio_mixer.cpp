/*
 * Keeps an asset value and a current value for each exposed parameter, and turns the parameter
 * that drives a group from decibels into a linear gain. Calls that read or write a current value
 * go through syncRun first, which resets them all when the run id has changed. Because that check
 * is lazy, a mixer that outlives a run needs no notice of its end.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

void AudioMixer::expose(const std::string& parameter, float assetValue) {
  syncRun();
  if (Parameter* p = find(parameter)) {
    // Declaring again also replaces the current value, so an earlier setFloat in the same run is
    // lost.
    p->assetValue = assetValue;
    p->value = assetValue;
    return;
  }
  parameters_.push_back({parameter, assetValue, assetValue});
}

void AudioMixer::addGroup(const std::string& group, const std::string& volumeParameter) {
  for (Group& g : groups_)
    if (g.name == group) {
      g.volumeParameter = volumeParameter;
      return;
    }
  groups_.push_back({group, volumeParameter});
}

bool AudioMixer::setFloat(const std::string& parameter, float value) {
  syncRun();
  Parameter* p = find(parameter);
  if (!p) {
    Log::warning("AudioMixer " + name + ": no exposed parameter \"" + parameter + "\"");
    return false;
  }
  if (!std::isfinite(value)) {
    Log::warning("AudioMixer " + name + ": parameter \"" + parameter + "\" refuses a value that is not finite");
    return false;
  }
  p->value = value;
  return true;
}

bool AudioMixer::getFloat(const std::string& parameter, float& value) const {
  syncRun();
  const Parameter* p = find(parameter);
  if (!p) return false;
  value = p->value;
  return true;
}

bool AudioMixer::clearFloat(const std::string& parameter) {
  syncRun();
  Parameter* p = find(parameter);
  if (!p) return false;
  p->value = p->assetValue;
  return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  for (const Parameter& p : parameters_) out.push_back(p.name);
  return out;
}

bool AudioMixer::hasGroup(const std::string& group) const {
  return std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == group; });
}

float AudioMixer::groupGain(const std::string& group) const {
  for (const Group& g : groups_) {
    if (g.name != group) continue;
    float db = 0;
    // A parameter that is not exposed makes getFloat fail, which gives unity gain, not silence.
    return getFloat(g.volumeParameter, db) ? decibelsToGain(db) : 1.0f;
  }
  return 1.0f;
}

float AudioMixer::decibelsToGain(float db) {
  // The negated test sends NaN to silence too. Above the floor, -20 dB gives 10^(-20/20) = 0.1,
  // and 60 dB is capped at 20 dB, a gain of 10.
  if (!(db > kSilentDb)) return 0.0f;
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

// The pointer is good only until expose() adds a parameter, which may move the vector's storage.
AudioMixer::Parameter* AudioMixer::find(const std::string& n) const {
  for (Parameter& p : parameters_)
    if (p.name == n) return &p;
  return nullptr;
}

// Values set by an earlier run are dropped the first time a new run looks.
void AudioMixer::syncRun() const {
  Engine* e = Engine::currentOrNull();
  // No engine counts as run 0, the value run_ starts with.
  const uint64_t run = e ? e->service<Audio>().runId() : 0;
  if (run == run_) return;
  run_ = run;
  for (Parameter& p : parameters_) p.value = p.assetValue;
}

}  // namespace engine
