#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Sets the global time scale once, when it starts; later changes are left alone.
class AutoTimeScale : public engine::Component {
 public:
  float TimeScale = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<AutoTimeScale>& r) { r.field("TimeScale", &AutoTimeScale::TimeScale); }
};
