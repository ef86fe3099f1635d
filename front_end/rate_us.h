#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// The prompt to rate the game: due from the third check of a run on (the
// gameplay checks at each completed level) until the player has gone to the store.
class RateUs : public engine::Component {
 public:
  engine::Handle<engine::GameObject> RateUsPopup;

  static inline engine::Handle<RateUs> instance;
  // Static for the run: 0 at every launch.
  static int& RateUsCount();

  void CheckForRateUs();
  void GoToStoreLink();
  void NotNow();

  static void reflect(engine::TypeBuilder<RateUs>& r) {
    r.field("RateUsPopup", &RateUs::RateUsPopup)
        .op("CheckForRateUs", &RateUs::CheckForRateUs)
        .op("GoToStoreLink", &RateUs::GoToStoreLink)
        .op("NotNow", &RateUs::NotNow);
  }
};
