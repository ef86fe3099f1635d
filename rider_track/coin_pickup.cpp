/*
 * Turns the coin's picture each frame and handles its pickup when the player touches the trigger.
 */
#include "rider_track/coin_pickup.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

MS_REGISTER(CoinPickup, 0);

namespace {

// The bike's wheels and bodies are children of the tagged player object.
bool OnThePlayer(const engine::GameObject* go) {
  // Climbs from the touched object to the root; a null start gives false.
  for (; go; go = go->parent())
    if (go->compareTag("Player")) return true;
  return false;
}

}  // namespace

void CoinPickup::update() {
  if (!Picture) return;
  engine::Transform& t = Picture->transform();
  const float turn = Spin * static_cast<float>(engine().time().deltaTime);
  // The cached angle starts as NaN, which equals nothing, so the first frame builds the turn.
  if (!(turn == turnDegrees_)) {
    turnDegrees_ = turn;
    turnStep_ = engine::Quat::angleAxis(turn, engine::Vec3::up());
  }
  t.setLocalRotation(t.localRotation() * turnStep_);
}

void CoinPickup::onTriggerEnter(const engine::Contact& contact) {
  if (!OnThePlayer(contact.other)) return;
  OnPicked.invoke();
  if (Sound) Sound->play();
  gameObject()->setActive(false);
}
