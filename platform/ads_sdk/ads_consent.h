#pragma once
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/reflect.h"

namespace engine::ads {

// The ad integration's consent screen: asked once per install ("ConsentSet"),
// then ads are initialised through `onInitialize` (bound to the ad manager).
class AdsConsent : public Component {
 public:
  Handle<GameObject> panel;
  Event onInitialize;

  void start() override;
  void Accept();
  void Decline();

  static void reflect(TypeBuilder<AdsConsent>& r) {
    r.field("panel", &AdsConsent::panel)
        .field("onInitialize", &AdsConsent::onInitialize)
        .op("Accept", &AdsConsent::Accept)
        .op("Decline", &AdsConsent::Decline);
  }

 private:
  void decide(int answer);
};

}  // namespace engine::ads
