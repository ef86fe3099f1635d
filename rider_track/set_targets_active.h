#pragma once
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"

// Activates or deactivates every live target, in list order.
inline void SetTargetsActive(const std::vector<engine::Handle<engine::GameObject>>& targets, bool active) {
  for (const auto& t : targets)
    if (engine::GameObject* go = t.get()) go->setActive(active);
}
