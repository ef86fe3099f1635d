#include "rider_track/animation_script.h"

#include <algorithm>

#include "platform/core/engine.h"

MS_REGISTER(AnimationScript, 0);

void AnimationScript::fixedUpdate() {
  if (!isAnimated) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  engine::Transform& t = transform();
  if (isRotating) {
    const engine::Vec3 turn = rotationAngle * rotationSpeed * dt;
    if (!(turn == turnEuler_)) {
      turnEuler_ = turn;
      turnStep_ = engine::Quat::euler(turn);
    }
    t.setLocalRotation(t.localRotation() * turnStep_);
  }
  if (isFloating) {
    floatTimer += dt;
    t.translate(engine::Vec3::up() * floatSpeed);
    // The speed flips at every second phase end: one phase up first, then two
    // down, two up and so on, evenly about where the prop started.
    if (floatTimer >= floatRate) {
      if (goingUp) {
        goingUp = false;
        floatTimer = 0;
        floatSpeed = -floatSpeed;
      } else {
        goingUp = true;
        floatTimer = 0;
      }
    }
  }
  if (isScaling) {
    scaleTimer += dt;
    const float k = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
    t.setLocalScale(engine::lerp(t.localScale(), scalingUp ? endScale : startScale, k));
    if (scaleTimer >= scaleRate) {
      scaleTimer = 0;
      scalingUp = !scalingUp;
    }
  }
}
