#pragma once
#include <limits>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// A coin on the track: the first touch of anything under a "Player"-tagged object
// fires OnPicked (the scene binds it to the coin counter), plays Sound and takes
// the coin away. Its picture turns about the up axis so it catches the eye from
// afar; the trigger volume stays still, so the physics world never has to move it.
class CoinPickup : public engine::Component {
 public:
  engine::Event OnPicked;
  engine::Handle<engine::AudioSource> Sound;
  engine::Handle<engine::GameObject> Picture;  // what spins; nothing does when unset
  float Spin = 150;                            // degrees a second

  void update() override;
  void onTriggerEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<CoinPickup>& r) {
    r.field("OnPicked", &CoinPickup::OnPicked)
        .field("Sound", &CoinPickup::Sound)
        .field("Picture", &CoinPickup::Picture)
        .field("Spin", &CoinPickup::Spin);
  }

 private:
  // A frame's turn, made again only when the frame time or the spin changes.
  float turnDegrees_ = std::numeric_limits<float>::quiet_NaN();
  engine::Quat turnStep_;
};
