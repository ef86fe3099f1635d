#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

// The nearest object of the tags, closer than `best`: each tag that has objects
// starts afresh, so the last such tag decides. Null when none qualifies.
engine::GameObject* NearestTagged(engine::Engine& e, const std::vector<std::string>& tags,
                                  const engine::Vec3& from, double best);
// Turns `t` part of the way (`fraction`, clamped to 1) to face `target`.
void TurnTowards(engine::Transform& t, const engine::Vec3& target, float fraction);

// A head or turret that turns towards the rider, or while there is none, towards
// the nearest object of its tags.
class AILook : public engine::Component {
 public:
  std::vector<std::string> TargetTag{"Player"};
  engine::Handle<engine::GameObject> target;
  float timeAIattack = 0;

  void start() override;
  void fixedUpdate() override;

  static void reflect(engine::TypeBuilder<AILook>& r) {
    r.field("TargetTag", &AILook::TargetTag).field("target", &AILook::target).field("timeAIattack", &AILook::timeAIattack);
  }
};
