#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bike_controller.h"

// The bike's air drag: none while a wheel is on the ground, 0.51 in the air.
class ChangeDrag : public engine::Component {
 public:
  static constexpr float kAirDrag = 0.51f;

  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<ChangeDrag>&) {}

 private:
  engine::Handle<engine::BikeController> bike_;
  engine::Handle<engine::Rigidbody> body_;
};
