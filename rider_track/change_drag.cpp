#include "rider_track/change_drag.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

MS_REGISTER(ChangeDrag, 0);

void ChangeDrag::start() {
  // The kit keeps its controller on a child of the body it drives.
  bike_ = gameObject()->getComponentInChildren<engine::BikeController>();
  body_ = gameObject()->getComponent<engine::Rigidbody>();
}

void ChangeDrag::update() {
  engine::BikeController* bike = bike_.get();
  engine::Rigidbody* body = body_.get();
  if (!bike || !body) return;
  body->drag = bike->grounded ? 0.0f : kAirDrag;
}
