/*
 * Publishes the started container through a static handle and spawns active copies of its
 * template.
 */
#include "effects/effects_container.h"

#include "platform/core/engine.h"

MS_REGISTER(EffectsContainer, 0);

// With several containers, the last to start wins.
void EffectsContainer::start() { instance = this; }

engine::GameObject* EffectsContainer::DroppedFx(const engine::Vec3& pos, const engine::Quat& rot) {
  engine::GameObject* original = DropedEffect.get();
  if (!original) return nullptr;
  engine::GameObject* copy = engine().instantiate(*original, pos, rot);
  copy->setActive(true);
  return copy;
}
