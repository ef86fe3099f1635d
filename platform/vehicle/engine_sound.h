#pragma once
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/vehicle/bike_controller.h"

namespace engine {

// The engine's note: the looping audio source on this object climbs in pitch and
// volume with the bike's speed, and settles back to idle as it slows or crashes.
class EngineSound : public Component {
 public:
  Handle<BikeController> bike;  // the one on this object or below when unset
  float idlePitch = 0.8f;
  float topPitch = 1.9f;  // at the bike's top speed
  float idleVolume = 0.25f;
  float topVolume = 0.5f;
  float response = 6;  // how quickly the note follows, per second

  void start() override;
  void update() override;

  static void reflect(TypeBuilder<EngineSound>& r) {
    r.field("bike", &EngineSound::bike)
        .field("idlePitch", &EngineSound::idlePitch)
        .field("topPitch", &EngineSound::topPitch)
        .field("idleVolume", &EngineSound::idleVolume)
        .field("topVolume", &EngineSound::topVolume)
        .field("response", &EngineSound::response);
  }

 private:
  Handle<AudioSource> source_;
};

}  // namespace engine
