#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Grows its direct children from nothing in a quick cascade, each over 2 seconds,
// the next starting 0.01 seconds after the previous one began.
class SerialSize_Mavik : public engine::Component {
 public:
  int32_t MaxCount = 0;
  int32_t CurrentCount = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<SerialSize_Mavik>& r) {
    r.field("MaxCount", &SerialSize_Mavik::MaxCount).field("CurrentCount", &SerialSize_Mavik::CurrentCount);
  }

 private:
  void OnScale();
};
