#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Holds effect templates for scene events; DroppedFx spawns a copy of DropedEffect.
class EffectsContainer : public engine::Component {
 public:
  engine::Handle<engine::GameObject> DropedEffect;
  engine::Handle<engine::GameObject> ConfettiEffect;
  static inline engine::Handle<EffectsContainer> instance;

  void start() override;
  // The copy, or null without a template.
  engine::GameObject* DroppedFx(const engine::Vec3& pos, const engine::Quat& rot);

  static void reflect(engine::TypeBuilder<EffectsContainer>& r) {
    r.field("DropedEffect", &EffectsContainer::DropedEffect).field("ConfettiEffect", &EffectsContainer::ConfettiEffect);
  }
};
