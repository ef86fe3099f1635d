#pragma once
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// A coin on the track: the first touch of anything under a "Player"-tagged object
// fires OnPicked (the scene binds it to the coin counter), plays Sound and takes
// the coin away. It turns about its up axis so it catches the eye from afar.
class CoinPickup : public engine::Component {
 public:
  engine::Event OnPicked;
  engine::Handle<engine::AudioSource> Sound;
  float Spin = 150;  // degrees a second

  void update() override;
  void onTriggerEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<CoinPickup>& r) {
    r.field("OnPicked", &CoinPickup::OnPicked).field("Sound", &CoinPickup::Sound).field("Spin", &CoinPickup::Spin);
  }
};
