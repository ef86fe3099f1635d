/*
 * Keeps an orbit's angles, sensitivity and pitch limit as plain reflected state, with a per-frame
 * update that enforces the limit.
 */
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Holds an orbit's pitch within the limit; it reads no input of its own.
class CameraMouseOrbit : public engine::Component {
 public:
  static constexpr const char* xAxis = "Mouse X";
  static constexpr const char* yAxis = "Mouse Y";
  float sensitivity = 2;
  float yRotationLimit = 88;
  // Element 1 is the pitch that update clamps, so 95 becomes 88 at the default limit; element 0 is
  // left unbounded.
  std::array<float, 2> rotation{0, 0};

  float Sensitivity() const { return sensitivity; }
  void Sensitivity(float value) { sensitivity = value; }

  void update() override;

  static void reflect(engine::TypeBuilder<CameraMouseOrbit>& r) {
    r.field("sensitivity", &CameraMouseOrbit::sensitivity)
        .field("yRotationLimit", &CameraMouseOrbit::yRotationLimit)
        .field("rotation", &CameraMouseOrbit::rotation);
  }
};
