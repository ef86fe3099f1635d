/*
 * Turns an object a little towards its target on each physics step. AILook asks LevelFlow for the
 * player at the start and searches its tags only while it has no target.
 */
#include "rider_track/ai_look.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "rider_track/level_flow.h"

MS_REGISTER(AILook, 0);

engine::GameObject* NearestTagged(engine::Engine& e, const std::vector<std::string>& tags, const engine::Vec3& from,
                                  double best) {
  engine::GameObject* found = nullptr;
  for (const std::string& tag : tags) {
    const std::vector<engine::GameObject*> objects = e.findWithTag(tag);
    if (objects.empty()) continue;
    // With best 10, a find at distance 4 under one tag is dropped when the next tag's only object
    // is at 12.
    found = nullptr;
    double nearest = best;
    for (engine::GameObject* go : objects) {
      const double d = engine::distance(go->transform().position(), from);
      if (d < nearest) {
        nearest = d;
        found = go;
      }
    }
  }
  return found;
}

void TurnTowards(engine::Transform& t, const engine::Vec3& target, float fraction) {
  const engine::Vec3 to = target - t.position();
  // Closer than 0.00001 there is no usable direction, so the rotation stays.
  if (to.sqrLength() < 1e-10f) return;
  t.setRotation(engine::Quat::slerp(t.rotation(), engine::Quat::lookRotation(to), std::min(fraction, 1.0f)));
}

void AILook::start() {
  if (LevelFlow* flow = LevelFlow::current.get()) target = flow->PlayerObject();
}

void AILook::fixedUpdate() {
  if (engine::GameObject* t = target.get()) {
    // A step of 0.02 s covers 6 percent of the remaining turn, so it slows as it nears the target.
    TurnTowards(transform(), t->transform().position(), static_cast<float>(engine().time().deltaTime) * 3);
    return;
  }
  if (engine::GameObject* found = NearestTagged(engine(), TargetTag, transform().position(), 2147483648.0)) {
    target = found;
    timeAIattack = static_cast<float>(engine().time().time);
  }
}
