/*
 * Searches while it has no target and otherwise turns towards it each frame.
 */
#include "rider_track/ai_look_updated.h"

#include "platform/core/engine.h"
#include "rider_track/ai_look.h"

MS_REGISTER(AILookUpdated, 0);

void AILookUpdated::FindNewTarget() {
  target = NearestTagged(engine(), TargetTag, transform().position(), Distance);
}

void AILookUpdated::update() {
  engine::GameObject* t = target.get();
  if (!t) {
    FindNewTarget();
    return;
  }
  // A frame of 0.05 s or longer turns all the way at once.
  TurnTowards(transform(), t->transform().position(), static_cast<float>(engine().time().deltaTime) * 20);
}
