/*
 * Activates one of two scene objects by a stored number; a value other than 0 or 1 activates
 * neither.
 */
#include "front_end/start_of_the_game.h"

#include "front_end/first_run_prefs.h"
#include "platform/prefs/prefs.h"

MS_REGISTER(StartOfTheGame, -50);

void StartOfTheGame::start() {
  const int demo = engine::Prefs::getInt(FirstRunPrefs::Demo);
  if (demo == 1 && ActualGame) ActualGame->setActive(true);
  else if (demo == 0 && DemoGame) DemoGame->setActive(true);
}
