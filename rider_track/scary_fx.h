#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/gfx/particle_system.h"

// One scare: its particles and its sound.
struct FxClass {
  engine::Handle<engine::ParticleSystem> FX;
  engine::Handle<engine::AudioSource> audioSource;

  static void reflect(engine::TypeBuilder<FxClass>& r) {
    r.field("FX", &FxClass::FX).field("audioSource", &FxClass::audioSource);
  }
};

// The scares on the player's side: a "Ghoost" volume plays one random scare with
// a shake, at most one every 5 seconds; a "ScarySFX" volume plays its own sound.
class ScaryFX : public engine::Component {
 public:
  engine::Handle<engine::GameObject> FxContainer;
  std::vector<FxClass> fx_class;
  int RandomNum = 0;
  bool Isplaying = false;

  engine::Sequence PlayFx();

  void onTriggerEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<ScaryFX>& r) {
    r.field("FxContainer", &ScaryFX::FxContainer)
        .field("fx_class", &ScaryFX::fx_class)
        .field("RandomNum", &ScaryFX::RandomNum)
        .field("Isplaying", &ScaryFX::Isplaying);
  }
};
