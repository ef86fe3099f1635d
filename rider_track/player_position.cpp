/*
 * Copies the reference point's position onto Player once, at start; with either handle empty
 * nothing moves.
 */
#include "rider_track/player_position.h"

MS_REGISTER(PlayerPosition, 0);

void PlayerPosition::start() {
  if (Player && PlayerPositionRef) Player->transform().setPosition(PlayerPositionRef->transform().position());
}
