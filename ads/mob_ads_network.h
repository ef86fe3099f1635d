#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

// The ad manager, as far as the gameplay scene reaches it. The manager itself is
// not built yet, so `instance` stays absent and the gameplay skips the call.
class MobAdsNetwork : public engine::Component {
 public:
  static inline engine::Handle<MobAdsNetwork> instance;

  virtual void ShowInterstitial() = 0;
};
