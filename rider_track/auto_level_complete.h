#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Completes the level Delay seconds after every enabling.
class AutoLevelComplete : public engine::Component {
 public:
  float Delay = 0;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<AutoLevelComplete>& r) { r.field("Delay", &AutoLevelComplete::Delay); }

 private:
  engine::Sequence CompleteAfterDelay();
};
