#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace engine {

// A mixer asset: exposed float parameters (volumes in decibels, by custom) and
// groups whose volume one of those parameters drives. Values set at run time
// belong to that run: every new run starts from the asset's own values.
class AudioMixer : public Asset {
 public:
  static constexpr const char* kAssetType = "AudioMixer";
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  // Declaring (again) sets the asset value the run starts from.
  void expose(const std::string& parameter, float assetValue);
  // `volumeParameter` must be exposed; "" leaves the group at unity gain.
  void addGroup(const std::string& group, const std::string& volumeParameter);

  // False (with a warning) for a name that is not exposed or a value that is not finite.
  bool setFloat(const std::string& parameter, float value);
  bool getFloat(const std::string& parameter, float& value) const;
  // Back to the asset value; false for a name that is not exposed.
  bool clearFloat(const std::string& parameter);

  std::vector<std::string> exposedParameters() const;
  bool hasGroup(const std::string& group) const;
  // Linear gain of a group from its volume parameter in dB (-80 dB and below is
  // silence); 1 for an unknown group or one without a parameter.
  float groupGain(const std::string& group) const;

  static float decibelsToGain(float db);

 private:
  struct Parameter {
    std::string name;
    float assetValue = 0;
    float value = 0;
  };
  struct Group {
    std::string name;
    std::string volumeParameter;
  };

  Parameter* find(const std::string& name) const;
  void syncRun() const;

  mutable std::vector<Parameter> parameters_;
  std::vector<Group> groups_;
  mutable uint64_t run_ = 0;
};

}  // namespace engine
