#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

// The guided first ride: its controls, the tap prompt a moment later (until the
// player rides), and the demo-complete dialog once the player reaches the goal.
class DemoController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Hud;
  engine::Handle<engine::GameObject> TapBtn;
  engine::Handle<engine::GameObject> HereYouGo;
  engine::Handle<engine::GameObject> DemoConmpletePop;

  static inline engine::Handle<DemoController> instance;

  void HereYouGoCall();
  void DemoComplete();
  void NextBtn();
  void RetryBtn();

  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<DemoController>& r) {
    r.field("Hud", &DemoController::Hud)
        .field("TapBtn", &DemoController::TapBtn)
        .field("HereYouGo", &DemoController::HereYouGo)
        .field("DemoConmpletePop", &DemoController::DemoConmpletePop)
        .op("HereYouGoCall", &DemoController::HereYouGoCall)
        .op("DemoComplete", &DemoController::DemoComplete)
        .op("NextBtn", &DemoController::NextBtn)
        .op("RetryBtn", &DemoController::RetryBtn);
  }

 private:
  engine::Sequence WaitForBtn();
  engine::Sequence HereYouGoWait();
  void Reload(int demo);
  bool Riding() const;
};
