#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

// The rating prompt, as far as the gameplay scene reaches it. The prompt itself
// is not built yet, so `instance` stays absent and the gameplay skips the call.
class RateUs : public engine::Component {
 public:
  static inline engine::Handle<RateUs> instance;

  virtual void CheckForRateUs() = 0;
};
