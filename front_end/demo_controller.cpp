/*
 * Runs the guided ride while the saved demo flag is 0. The start shows the controls and begins a
 * wait for the tap prompt, which update hides once the throttle is used. HereYouGoCall leads after
 * a second to the completion dialog, which freezes the game clock until a button reloads the
 * scene.
 */
#include "front_end/demo_controller.h"

#include "front_end/first_run_prefs.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(DemoController, 0);

void DemoController::start() {
  engine().time().timeScale = 1;
  // Set before the flag check, so the instance is reachable even when the demo is already done.
  instance = this;
  if (Prefs::getInt(FirstRunPrefs::Demo) != 0) return;
  if (Hud) Hud->setActive(true);
  startSequence(WaitForBtn());
}

engine::Sequence DemoController::WaitForBtn() {
  co_await engine::wait(3);
  if (TapBtn && !Riding()) TapBtn->setActive(true);
}

// The prompt asks for the throttle: it does not come up over a ride already
// under way and goes as soon as the player rides.
void DemoController::update() {
  if (TapBtn && TapBtn->activeSelf() && Riding()) TapBtn->setActive(false);
}

bool DemoController::Riding() const { return engine().service<engine::Input>().throttle() > 0; }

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

// Time must run again because DemoComplete stopped it. Storing 1 makes the reloaded start skip the
// guide; 0 repeats it.
void DemoController::Reload(int demo) {
  engine().time().timeScale = 1;
  Prefs::setInt(FirstRunPrefs::Demo, demo);
  engine().loadScene(engine().activeSceneIndex());
}
