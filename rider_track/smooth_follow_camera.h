/*
 * Holds the settings of a chase camera and exposes them to scene data; update reads them afresh
 * each frame.
 */
#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// A chase camera at a fixed distance behind its target, its height and heading damped.
class SmoothFollowCamera : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  float distance = 15;
  float height = 5;
  // Share of the remaining gap closed per second: 3 in a frame of 0.02 s closes 6 percent, and 0
  // freezes the height.
  float heightDamping = 3;
  // Works likewise on the heading; higher values swing behind the target sooner.
  float rotationDamping = 3;

  void update() override;

  static void reflect(engine::TypeBuilder<SmoothFollowCamera>& r) {
    r.field("target", &SmoothFollowCamera::target)
        .field("distance", &SmoothFollowCamera::distance)
        .field("height", &SmoothFollowCamera::height)
        .field("heightDamping", &SmoothFollowCamera::heightDamping)
        .field("rotationDamping", &SmoothFollowCamera::rotationDamping);
  }
};
