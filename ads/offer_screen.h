#pragma once
// The screen whose rewarded offers the ad manager serves when its own video is not
// ready (the gameplay controller): the manager reads which offer is pending and
// hands the second network receivers that reach back into it.
#include "platform/core/object.h"

class OfferScreen {
 public:
  enum class Offer { Revive, DoubleCoins, ExtraTime };

  // The live screen with offers; absent on screens without any.
  static inline engine::Handle<OfferScreen> current;

  // Whether the player has asked for this offer's video.
  virtual bool OfferPending(Offer offer) const = 0;
  virtual void OfferRewarded(Offer offer) = 0;
  virtual void OfferFailed(Offer offer) = 0;

 protected:
  ~OfferScreen() = default;
};
