/*
 * Declares the settings and running state for a prop's spin, bob and pulse, along with a cached
 * turn for one physics step. The public fields are all reflected by name, including running values
 * such as the timers and direction flags, so a scene can set where a cycle begins. The cached turn
 * stays private and unreflected, because it can be rebuilt from the rotation settings.
 */
#pragma once
#include <limits>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

// Spins, bobs and pulses a prop on the physics clock.
class AnimationScript : public engine::Component {
 public:
  bool isAnimated = false;
  bool isRotating = false;
  bool isFloating = false;
  bool isScaling = false;
  engine::Vec3 rotationAngle;
  float rotationSpeed = 0;
  float floatSpeed = 0;  // metres along the local up per physics step
  bool goingUp = true;
  float floatRate = 0;
  float floatTimer = 0;
  engine::Vec3 startScale;
  engine::Vec3 endScale;
  bool scalingUp = true;
  float scaleSpeed = 0;
  float scaleRate = 0;
  float scaleTimer = 0;

  void fixedUpdate() override;

  static void reflect(engine::TypeBuilder<AnimationScript>& r) {
    r.field("isAnimated", &AnimationScript::isAnimated)
        .field("isRotating", &AnimationScript::isRotating)
        .field("isFloating", &AnimationScript::isFloating)
        .field("isScaling", &AnimationScript::isScaling)
        .field("rotationAngle", &AnimationScript::rotationAngle)
        .field("rotationSpeed", &AnimationScript::rotationSpeed)
        .field("floatSpeed", &AnimationScript::floatSpeed)
        .field("goingUp", &AnimationScript::goingUp)
        .field("floatRate", &AnimationScript::floatRate)
        .field("floatTimer", &AnimationScript::floatTimer)
        .field("startScale", &AnimationScript::startScale)
        .field("endScale", &AnimationScript::endScale)
        .field("scalingUp", &AnimationScript::scalingUp)
        .field("scaleSpeed", &AnimationScript::scaleSpeed)
        .field("scaleRate", &AnimationScript::scaleRate)
        .field("scaleTimer", &AnimationScript::scaleTimer);
  }

 private:
  // A step's turn, made again only when the step or the rotation changes.
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  // NaN compares unequal to every value, itself included, so no real rotation can match this
  // starting value and the identity of the first turn is never mistaken for a cached one.
  engine::Vec3 turnEuler_{kUnset, kUnset, kUnset};
  engine::Quat turnStep_;
};
