#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Stretches its object's width for ever, from StartTweening until StopTweening.
class Mavik_Position : public engine::Component {
 public:
  void StartTweening();
  // Ends every tween on the object; the scale stays where it is.
  void StopTweening();

  static void reflect(engine::TypeBuilder<Mavik_Position>& r) {
    r.op("StartTweening", &Mavik_Position::StartTweening).op("StopTweening", &Mavik_Position::StopTweening);
  }
};
