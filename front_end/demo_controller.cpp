#include "front_end/demo_controller.h"

#include "front_end/first_run_prefs.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(DemoController, 0);

void DemoController::start() {
  engine().time().timeScale = 1;
  instance = this;
  if (Prefs::getInt(FirstRunPrefs::Demo) != 0) return;
  if (Hud) Hud->setActive(true);
  startSequence(WaitForBtn());
}

engine::Sequence DemoController::WaitForBtn() {
  co_await engine::wait(3);
  if (TapBtn) TapBtn->setActive(true);
}

void DemoController::HereYouGoCall() { startSequence(HereYouGoWait()); }

engine::Sequence DemoController::HereYouGoWait() {
  co_await engine::wait(1);
  DemoComplete();
}

void DemoController::DemoComplete() {
  if (Hud) Hud->setActive(false);
  if (DemoConmpletePop) DemoConmpletePop->setActive(true);
  engine().time().timeScale = 0;
}

void DemoController::NextBtn() { Reload(1); }

void DemoController::RetryBtn() { Reload(0); }

void DemoController::Reload(int demo) {
  engine().time().timeScale = 1;
  Prefs::setInt(FirstRunPrefs::Demo, demo);
  engine().loadScene(engine().activeSceneIndex());
}
