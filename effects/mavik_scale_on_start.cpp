/*
 * Runs a timed sequence when the player touches the trigger.
 */
#include "effects/mavik_scale_on_start.h"

MS_REGISTER(Mavik_ScaleOnStart, 0);

void Mavik_ScaleOnStart::onTriggerEnter(const engine::Contact& other) {
  if (other.tag == "Player") startSequence(OnStart());
}

engine::Sequence Mavik_ScaleOnStart::OnStart() {
  if (IsPlaying) co_return;
  if (Punk) Punk->setActive(true);
  // Raised before the first wait, so a touch during the 13 seconds returns at once.
  IsPlaying = true;
  co_await engine::wait(3);
  if (Punk) Punk->setActive(false);
  co_await engine::wait(10);
  IsPlaying = false;
}
